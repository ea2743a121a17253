#include "app/library/CaptureLibrary.h"

#include "app/problems/ProblemsController.h"
#include "model/AppLog.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

namespace tollix {

namespace {

template<class Record> std::optional<Record> element(const QList<Record> &records, const QUuid &id)
{
    for (const Record &record : records) {
        if (record.id == id)
            return record;
    }
    return std::nullopt;
}

// The folder of a whole capture or a listed one; none when its session is
// unknown.
template<class Capture>
std::optional<QString> folderOf(const CaptureLibrary &library, const Capture &capture)
{
    const auto owner = library.session(capture.sessionID);
    return owner ? library.store().bugFolderPath(capture, *owner) : std::nullopt;
}

} // namespace

CaptureLibrary::CaptureLibrary(const LibraryStore &store, AppSettings &settings,
                               ProblemsController &problems, platform::TimerSource &timers,
                               const platform::Clock &clock, QObject *parent)
    : QObject(parent), m_store(store), m_settings(settings), m_problems(problems), m_timers(timers),
      m_clock(clock)
{}

CaptureLibrary::~CaptureLibrary() = default;

// --- Sessions

std::optional<Session> CaptureLibrary::session(const QUuid &id) const
{
    return element(m_sessions, id);
}

void CaptureLibrary::addSession(const Session &session)
{
    QList<Session> sessions = m_sessions;
    sessions.prepend(session);
    setSessions(sessions);
}

void CaptureLibrary::replaceSession(const Session &session)
{
    QList<Session> sessions = m_sessions;
    for (Session &stored : sessions) {
        if (stored.id != session.id)
            continue;
        stored = session;
        setSessions(sessions);
        writeSessionFile(session, false);
        return;
    }
}

void CaptureLibrary::writeSessionFile(const Session &session, bool reportFailure)
{
    try {
        m_store.saveSession(session);
    } catch (const LibraryError &error) {
        // Left unwritten, the next start would close the session with a
        // wrong end time.
        AppLog::store().error(QStringLiteral("Closing session %1 failed: %2"), session.name,
                              error.description());
        keepSessionUnsaved(session.id);
        if (reportFailure)
            m_problems.reportLibraryWriteFailure(error.description());
    }
}

std::optional<QString> CaptureLibrary::moveSessions(const QUuid &from, const QUuid &to)
{
    bool moved = false;
    std::optional<QString> failure;
    for (Session &session : m_sessions) {
        if (session.projectID != from)
            continue;
        session.projectID = to;
        moved = true;
        try {
            m_store.saveSession(session);
        } catch (const LibraryError &error) {
            // Unwritten, its captures would belong to no project after a restart.
            AppLog::store().error(QStringLiteral("Moving session %1 failed: %2"), session.name,
                                  error.description());
            keepSessionUnsaved(session.id);
            failure = error.description();
        }
    }
    if (moved)
        emit sessionsChanged();
    return failure;
}

// --- Captures

void CaptureLibrary::setWholeBugs(const QList<BugCapture> &captures)
{
    QList<CaptureSummary> listed;
    listed.reserve(captures.size());
    for (const BugCapture &capture : captures)
        listed.append(CaptureSummary(capture));
    setBugs(listed);
}

std::optional<BugCapture> CaptureLibrary::bug(const QUuid &id) const
{
    const CaptureSummary *listed = bugInPlace(id);
    return listed ? std::optional(listed->whole()) : std::nullopt;
}

std::optional<CaptureSummary> CaptureLibrary::bugSummary(const QUuid &id) const
{
    const CaptureSummary *listed = bugInPlace(id);
    return listed ? std::optional(*listed) : std::nullopt;
}

const CaptureSummary *CaptureLibrary::bugInPlace(const QUuid &id) const
{
    const qsizetype position = positionOf(id);
    return position < 0 ? nullptr : &m_bugs.at(position);
}

qsizetype CaptureLibrary::positionOf(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_bugs.size(); ++i) {
        if (m_bugs.at(i).id == id)
            return i;
    }
    return -1;
}

std::optional<QString> CaptureLibrary::bugFolderURL(const CaptureSummary &capture) const
{
    return folderOf(*this, capture);
}

std::optional<QString> CaptureLibrary::bugFolderURL(const BugCapture &capture) const
{
    return folderOf(*this, capture);
}

std::optional<Project> CaptureLibrary::projectOf(const QUuid &sessionID) const
{
    const auto owner = session(sessionID);
    return owner ? projectForSession(*owner) : std::nullopt;
}

void CaptureLibrary::addBug(const BugCapture &capture)
{
    // Where the next start loads it: after every capture taken at its time
    // or before (a split item takes its parent's time, not the newest).
    const qint64 taken = capture.createdAt.toMSecsSinceEpoch();
    qsizetype place = m_bugs.size();
    while (place > 0 && m_bugs.at(place - 1).createdAt.toMSecsSinceEpoch() > taken)
        --place;
    m_bugs.insert(place, CaptureSummary(capture));
    emit oneBugAdded(capture.id, place);
    emit oneBugChanged(capture.id);
    emit bugsChanged();
}

void CaptureLibrary::saveBug(const BugCapture &capture)
{
    QString error;
    if (!writeBug(capture, &error)) {
        // Silently dropping it would leave the user believing it was kept.
        AppLog::store().error(QStringLiteral("Saving bug failed: %1"), error);
        m_problems.reportCaptureWriteFailure(QStringLiteral("Saving"), capture, error);
        return;
    }
    // There is room again: what waited for it goes now too.
    retryUnsavedWrites();
}

void CaptureLibrary::updateBug(const BugCapture &capture)
{
    if (positionOf(capture.id) < 0)
        return;
    storeBugInPlace(capture);
    saveBug(capture);
}

void CaptureLibrary::storeBugInPlace(const BugCapture &capture)
{
    qsizetype position = -1;
    int replaced = 0;
    const CaptureSummary stored(capture);
    for (qsizetype i = 0; i < m_bugs.size(); ++i) {
        if (m_bugs.at(i).id != capture.id)
            continue;
        m_bugs[i] = stored;
        position = i;
        ++replaced;
    }
    // Only a position that certainly names the one capture is given.
    if (replaced == 1)
        emit oneBugReplaced(capture.id, position);
    emit oneBugChanged(capture.id);
    emit bugsChanged();
}

bool CaptureLibrary::setAnalysisProgress(const QUuid &id, const QString &text)
{
    const CaptureSummary *shown = bugInPlace(id);
    if (!shown || shown->status.state() != BugStatus::State::analyzing || !shown->analysis ||
        shown->analysis->progressMessage == text)
        return false;
    for (CaptureSummary &stored : m_bugs) {
        if (stored.id == id)
            stored.analysis->progressMessage = text;
    }
    emit bugProgressChanged(id);
    return true;
}

void CaptureLibrary::setBugStatus(const QUuid &id, const BugStatus &status)
{
    auto capture = bug(id);
    if (!capture)
        return;
    capture->status = status;
    if (status.isFailed() && capture->analysis) {
        capture->analysis->error = status.message();
        capture->analysis->finishedAt = m_clock.now();
    }
    updateBug(*capture);
}

std::optional<QString> CaptureLibrary::updateBugForAgent(const BugCapture &capture)
{
    if (positionOf(capture.id) < 0)
        return QStringLiteral("The bug is no longer in the library.");
    storeBugInPlace(capture);
    QString reason;
    if (writeBug(capture, &reason)) {
        retryUnsavedWrites();
        return std::nullopt;
    }
    AppLog::store().error(QStringLiteral("Saving bug failed: %1"), reason);
    m_problems.reportCaptureWriteFailure(QStringLiteral("Saving"), capture, reason);
    return reason;
}

bool CaptureLibrary::deleteBug(const QUuid &id)
{
    const auto capture = bug(id);
    if (!capture)
        return false;
    const auto owner = session(capture->sessionID);
    if (!owner)
        return false;
    try {
        m_store.deleteBugFolder(*capture, *owner);
    } catch (const LibraryError &error) {
        AppLog::store().error(QStringLiteral("Deleting bug failed: %1"), error.description());
        m_problems.reportCaptureWriteFailure(QStringLiteral("Deleting"), *capture,
                                             error.description());
        return false;
    }
    const qsizetype position = positionOf(id);
    if (m_bugs.removeIf([&id](const CaptureSummary &stored) { return stored.id == id; }) == 1)
        emit oneBugRemoved(id, position);
    emit oneBugChanged(id);
    emit bugsChanged();
    emit bugDeleted(id);
    return true;
}

// --- Projects

void CaptureLibrary::setActiveProjectID(const std::optional<QUuid> &value)
{
    assignProperty(this, m_activeProjectID, value, &CaptureLibrary::activeProjectIDChanged);
    m_settings.setActiveProjectID(value ? value->toString(QUuid::WithoutBraces).toUpper()
                                        : QString());
}

std::optional<Project> CaptureLibrary::projectWithID(const std::optional<QUuid> &id) const
{
    if (!id)
        return std::nullopt;
    return element(m_projects, *id);
}

std::optional<Project> CaptureLibrary::projectForSession(const Session &session) const
{
    if (auto project = projectWithID(session.projectID))
        return project;
    if (m_projects.isEmpty())
        return std::nullopt;
    return m_projects.first();
}

std::optional<Project> CaptureLibrary::activeProject() const
{
    if (auto project = projectWithID(m_activeProjectID))
        return project;
    if (m_projects.isEmpty())
        return std::nullopt;
    return m_projects.first();
}

std::optional<Project> CaptureLibrary::editProject(const QUuid &id,
                                                   const std::function<void(Project &)> &change)
{
    QList<Project> projects = m_projects;
    for (Project &project : projects) {
        if (project.id != id)
            continue;
        change(project);
        const Project changed = project;
        setProjects(projects);
        saveProjects();
        return changed;
    }
    return std::nullopt;
}

void CaptureLibrary::saveProjects()
{
    try {
        m_store.saveProjects(m_projects);
        m_projectsUnsaved = false;
        retryUnsavedWrites();
    } catch (const LibraryError &error) {
        AppLog::store().error(QStringLiteral("Saving projects failed: %1"), error.description());
        m_projectsUnsaved = true;
        scheduleUnsavedRetry();
        m_problems.reportLibraryWriteFailure(
            QStringLiteral("Saving your projects failed: ") + error.description() +
            QStringLiteral(". Your edits may not be saved. Check the disk "
                           "has space and that the library folder is "
                           "writable."));
    }
}

bool CaptureLibrary::retryUnsavedProjects()
{
    if (!m_projectsUnsaved)
        return true;
    try {
        m_store.saveProjects(m_projects);
        m_projectsUnsaved = false;
    } catch (const LibraryError &) {
    }
    return !m_projectsUnsaved;
}

// --- Writes held back

bool CaptureLibrary::writeBug(const BugCapture &capture, QString *error)
{
    const auto owner = session(capture.sessionID);
    if (!owner) {
        // Nothing to wait for: no later write would find the session either.
        *error = QStringLiteral("its recording session is not in the library");
        return false;
    }
    try {
        m_store.saveBug(capture, *owner);
        m_unsavedBugIDs.remove(capture.id);
        return true;
    } catch (const LibraryError &failure) {
        *error = failure.description();
        m_unsavedBugIDs.insert(capture.id);
        scheduleUnsavedRetry();
        return false;
    }
}

void CaptureLibrary::keepSessionUnsaved(const QUuid &id)
{
    m_unsavedSessionIDs.insert(id);
    scheduleUnsavedRetry();
}

void CaptureLibrary::scheduleUnsavedRetry()
{
    // A library that is only read never takes a write: trying again would
    // only fail again.
    if (m_store.isReadOnly() || (m_unsavedRetry && m_unsavedRetry->isPending()))
        return;
    m_unsavedRetry = m_timers.schedule(unsavedRetrySeconds, [this] { retryUnsavedWrites(); });
}

bool CaptureLibrary::retryUnsavedWrites()
{
    if (m_unsavedRetry)
        m_unsavedRetry->cancel();
    // Each is written as it is now; one whose record has gone meanwhile has
    // nothing left to write. The problem shown already says why they wait.
    for (const QUuid &id : QSet<QUuid>(m_unsavedBugIDs)) {
        QString error;
        if (const auto current = bug(id))
            (void)writeBug(*current, &error);
        else
            m_unsavedBugIDs.remove(id);
    }
    for (const QUuid &id : QSet<QUuid>(m_unsavedSessionIDs)) {
        try {
            if (const auto current = session(id))
                m_store.saveSession(*current);
            m_unsavedSessionIDs.remove(id);
        } catch (const LibraryError &) {
        }
    }
    const bool projectsSaved = retryUnsavedProjects();
    const bool done = m_unsavedBugIDs.isEmpty() && m_unsavedSessionIDs.isEmpty() && projectsSaved;
    if (done) {
        if (m_problems.problems().contains(FixableProblem::Key::library)) {
            AppLog::store().info(QStringLiteral("Everything unsaved is written now"));
            m_problems.clearProblem(FixableProblem::Key::library);
        }
    } else {
        scheduleUnsavedRetry();
    }
    return done;
}

} // namespace tollix
