#include "app/AppModel.h"

#include "app/AnalysisController.h"
#include "app/HotKeysController.h"
#include "app/LibraryHealthController.h"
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
    // What was left alone.
    QList<UnreadableFile> unreadable;
};

namespace {

const QString interruptedMessage = QStringLiteral(
    "Analysis was interrupted. Automatic analysis is off — use Re-analyse when you want it.");

bool wasInAnalysis(BugStatus::State state)
{
    return state == BugStatus::State::queued || state == BugStatus::State::waitingForProvider ||
           state == BugStatus::State::analyzing;
}

// Reads the whole library; any thread.
LibraryContents readLibrary(const LibraryStore &store)
{
    LoadedLibrary library = store.load();
    std::optional<UnreadableFile> projectsFile;
    QList<Project> projects = store.loadProjects(&projectsFile);
    if (projectsFile)
        library.unreadable.prepend(*projectsFile);
    return LibraryContents{std::move(library.sessions), std::move(library.captures),
                           std::move(projects), std::move(library.unreadable)};
}

} // namespace

void AppModel::loadLibraryNow()
{
    const LibraryContents contents = readLibrary(m_store);
    applyLoadedLibrary(contents.sessions, contents.captures, contents.projects);
    libraryHealth().setUnreadableFiles(contents.unreadable);
}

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
        libraryHealth().setUnreadableFiles(contents.unreadable);
        finishStartUp();
    });
    const LibraryStore *store = &m_store;
    m_libraryLoad->setFuture(QtConcurrent::run([store] { return readLibrary(*store); }));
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
    // A library that is only read is shown as it is on disk: nothing is
    // closed, emptied or repaired in it.
    const bool writable = !m_store.isReadOnly();
    if (writable) {
        closeOpenSessions();
        recoverSavingCaptures();
    }
    refreshPermissions();
    hotKeys().registerCaptureHotKey();
    analysis().checkAnalysisAgent(true);
    if (writable)
        repairCaptures();
    libraryHealth().showLibraryHealth();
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
            m_store.saveSession(session);
        } catch (const LibraryError &error) {
            AppLog::store().error(QStringLiteral("Closing session %1 failed: %2"),
                                  logPublic(session.folderName), error.description());
            libraryHealth().keepSessionUnsaved(session.id);
        }
    }
    if (changed)
        emit sessionsChanged();
}

// Captures still saving get their clips from the buffer instead
// (recoverSavingCaptures).
void AppModel::repairCaptures()
{
    const QList<BugCapture> snapshot = m_bugs;
    for (const BugCapture &capture : snapshot) {
        const BugStatus::State state = capture.status.state();
        if (wasInAnalysis(state) && !capture.clip)
            markFailed(capture.id, notSavedMessage());
        else if (wasInAnalysis(state) && m_settings.autoAnalyze())
            analysis().queueAnalysis(capture.id);
        // Saved and waiting for the user, who never asked for an analysis:
        // it stays as it was.
        else if (state == BugStatus::State::queued)
            continue;
        else if (wasInAnalysis(state))
            markFailed(capture.id, interruptedMessage);
    }
}

void AppModel::markFailed(const QUuid &id, const QString &message)
{
    setBugStatus(id, BugStatus::failed(message));
}

} // namespace tollix
