#include "app/AppModel.h"

#include "model/AppLog.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QFutureWatcher>
#include <QtConcurrent>

namespace tollix {

// What the start-up load reads away from the main thread.
struct LibraryContents
{
    QList<Session> sessions;
    QList<BugCapture> captures;
    QList<Project> projects;
};

namespace {

const QString notSavedMessage = QStringLiteral("Recording was not saved (app quit during capture)");
const QString interruptedMessage = QStringLiteral(
    "Analysis was interrupted. Automatic analysis is off — use Re-analyse when you want it.");

bool wasInAnalysis(BugStatus::State state)
{
    return state == BugStatus::State::queued || state == BugStatus::State::waitingForProvider ||
           state == BugStatus::State::analyzing;
}

} // namespace

void AppModel::startUp()
{
    if (m_hasStartedUp)
        return;
    setHasStartedUp(true);
    if (m_libraryLoaded) {
        finishStartUp();
        return;
    }
    loadLibraryInBackground();
}

void AppModel::loadLibraryInBackground()
{
    // A child of the model: a model that goes away takes the watcher along,
    // and the result is dropped.
    m_libraryLoad = new QFutureWatcher<LibraryContents>(this);
    connect(m_libraryLoad, &QFutureWatcherBase::finished, this, [this] {
        const LibraryContents contents = m_libraryLoad->result();
        m_libraryLoad->deleteLater();
        m_libraryLoad = nullptr;
        applyLoadedLibrary(contents.sessions, contents.captures, contents.projects);
        finishStartUp();
    });
    const LibraryStore *store = &m_store;
    m_libraryLoad->setFuture(QtConcurrent::run([store] {
        LoadedLibrary library = store->load();
        return LibraryContents{std::move(library.sessions), std::move(library.captures),
                               store->loadProjects()};
    }));
}

void AppModel::applyLoadedLibrary(const QList<Session> &sessions, const QList<BugCapture> &captures,
                                  const QList<Project> &projects)
{
    setSessions(sessions);
    setBugs(captures);
    setProjects(projects);

    // Captures described before this launch never show up as new.
    QSet<QUuid> seen;
    for (const BugCapture &capture : captures) {
        if (capture.status.state() == BugStatus::State::analyzed)
            seen.insert(capture.id);
    }
    setNotchSeenBugIDs(seen);
    setSelectedSessionID(sessions.isEmpty() ? std::nullopt
                                            : std::optional<QUuid>(sessions.first().id));

    std::optional<QUuid> active;
    const QUuid stored = QUuid::fromString(m_settings.activeProjectID());
    if (!stored.isNull())
        active = stored;
    else if (!projects.isEmpty())
        active = projects.first().id;
    setActiveProjectID(active);
    setLibraryLoaded(true);
}

void AppModel::finishStartUp()
{
    closeOpenSessions();
    m_store.clearBuffer();
    refreshPermissions();
    registerCaptureHotKey();
    checkAnalysisAgent(true);
    repairCaptures();
}

// A session that was still recording when the application ended closes at
// its own start: the true end is unknown.
void AppModel::closeOpenSessions()
{
    bool changed = false;
    for (Session &session : m_sessions) {
        if (session.endedAt)
            continue;
        session.endedAt = session.startedAt;
        changed = true;
        try {
            m_store.ensureSessionFolder(session);
            const auto folder = m_store.sessionFolder(session);
            QString error;
            if (!folder)
                error = QStringLiteral("the session's folder name is not a plain name");
            else if (!LibraryStore::writeAtomically(*folder + QStringLiteral("/session.json"),
                                                    LibraryStore::encode(session.toJson()),
                                                    &error) &&
                     error.isEmpty())
                error = QStringLiteral("session.json couldn't be written");
            if (!error.isEmpty())
                throw LibraryError(error);
        } catch (const LibraryError &error) {
            AppLog::store().error(QStringLiteral("Closing session %1 failed: %2"),
                                  logPublic(session.folderName), error.description());
        }
    }
    if (changed)
        emit sessionsChanged();
}

void AppModel::repairCaptures()
{
    const QList<BugCapture> snapshot = m_bugs;
    for (const BugCapture &capture : snapshot) {
        const BugStatus::State state = capture.status.state();
        if (state == BugStatus::State::saving)
            markFailed(capture.id, notSavedMessage);
        else if (wasInAnalysis(state) && !capture.clip)
            markFailed(capture.id, notSavedMessage);
        else if (wasInAnalysis(state) && m_settings.autoAnalyze())
            queueAnalysis(capture.id);
        else if (wasInAnalysis(state))
            markFailed(capture.id, interruptedMessage);
    }
}

void AppModel::markFailed(const QUuid &id, const QString &message)
{
    setBugStatus(id, BugStatus::failed(message));
}

} // namespace tollix
