#include "app/library/BugListController.h"

#include "app/AppWindows.h"
#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "storage/LibraryStore.h"

#include <QSet>
#include <QStorageInfo>

namespace tollix {

namespace {

bool isHidden(const CaptureSummary &capture)
{
    return capture.status.state() == BugStatus::State::analyzed && capture.report &&
           capture.report->outcome == ReportOutcome::noIssue;
}

// The ids of sessions or projects.
template<typename Record> QSet<QUuid> idsOf(const QList<Record> &records)
{
    QSet<QUuid> ids;
    for (const Record &record : records)
        ids.insert(record.id);
    return ids;
}

// A session of no project, or of one that was deleted, belongs to the first
// project, as everywhere else.
bool belongsToFirstProject(const Session &session, const QSet<QUuid> &projectIDs)
{
    return !session.projectID || !projectIDs.contains(*session.projectID);
}

} // namespace

BugListController::BugListController(const CaptureLibrary &library,
                                     const ActiveRecording &activeRecording,
                                     const LibraryStore &store, AppWindows *windows,
                                     QObject *parent)
    : QObject(parent), m_library(library), m_activeRecording(activeRecording), m_store(store),
      m_windows(windows)
{
    connect(&m_library, &CaptureLibrary::bugDeleted, this, &BugListController::forgetDeletedBug);
}

void BugListController::forgetDeletedBug(const QUuid &id)
{
    if (m_selectedBugID == id)
        setSelectedBugID(std::nullopt);
}

QList<Session> BugListController::sessionsInProject(const QUuid &projectID) const
{
    const QList<Project> &projects = m_library.projects();
    const bool isFirst = !projects.isEmpty() && projects.first().id == projectID;
    const QSet<QUuid> projectIDs = idsOf(projects);
    QList<Session> found;
    for (const Session &session : m_library.sessions()) {
        const bool own = session.projectID == projectID;
        if (own || (isFirst && belongsToFirstProject(session, projectIDs)))
            found.append(session);
    }
    return found;
}

QSet<QUuid> BugListController::sessionIDsInProject(const QUuid &projectID) const
{
    return idsOf(sessionsInProject(projectID));
}

QHash<QUuid, QUuid> BugListController::projectOfEachSession() const
{
    const QList<Project> &projects = m_library.projects();
    QHash<QUuid, QUuid> projectOfSession;
    if (projects.isEmpty())
        return projectOfSession;
    const QSet<QUuid> projectIDs = idsOf(projects);
    for (const Session &session : m_library.sessions()) {
        projectOfSession.insert(session.id, belongsToFirstProject(session, projectIDs)
                                                ? projects.first().id
                                                : *session.projectID);
    }
    return projectOfSession;
}

bool BugListController::isVisible(const CaptureSummary &capture)
{
    return !isHidden(capture);
}

QList<CaptureSummary> BugListController::bugsInProject(const QUuid &projectID) const
{
    const QSet<QUuid> sessionIDs = sessionIDsInProject(projectID);
    QList<CaptureSummary> found;
    for (const CaptureSummary &capture : m_library.bugs()) {
        if (sessionIDs.contains(capture.sessionID))
            found.append(capture);
    }
    return found;
}

QList<CaptureSummary> BugListController::visibleBugs() const
{
    QList<CaptureSummary> visible;
    for (const CaptureSummary &capture : m_library.bugs()) {
        if (!isHidden(capture))
            visible.append(capture);
    }
    return visible;
}

QList<CaptureSummary> BugListController::visibleBugsInProject(const QUuid &projectID) const
{
    const QList<CaptureSummary> &bugs = m_library.bugs();
    QList<CaptureSummary> found;
    for (const qsizetype position : visibleBugPositionsInProject(projectID))
        found.append(bugs.at(position));
    return found;
}

QList<qsizetype> BugListController::visibleBugPositionsInProject(const QUuid &projectID) const
{
    const QSet<QUuid> sessionIDs = sessionIDsInProject(projectID);
    const QList<CaptureSummary> &bugs = m_library.bugs();
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < bugs.size(); ++i) {
        const CaptureSummary &capture = bugs.at(i);
        if (sessionIDs.contains(capture.sessionID) && !isHidden(capture))
            positions.append(i);
    }
    return positions;
}

QHash<QUuid, qsizetype> BugListController::visibleBugCountsByProject() const
{
    QHash<QUuid, qsizetype> counts;
    const QHash<QUuid, QUuid> projectOfSession = projectOfEachSession();
    if (projectOfSession.isEmpty())
        return counts;
    for (const CaptureSummary &capture : m_library.bugs()) {
        if (isHidden(capture))
            continue;
        if (const auto found = projectOfSession.constFind(capture.sessionID);
            found != projectOfSession.cend())
            ++counts[*found];
    }
    return counts;
}

QList<CaptureSummary>
BugListController::savedForLaterBugsInProject(const std::optional<QUuid> &projectID) const
{
    if (!projectID)
        return {};
    QList<CaptureSummary> saved;
    for (const CaptureSummary &capture : visibleBugsInProject(*projectID)) {
        if (capture.status.state() == BugStatus::State::savedForLater)
            saved.append(capture);
    }
    return saved;
}

std::optional<QUuid> BugListController::recordingProjectID() const
{
    return m_activeRecording.projectID(m_library);
}

std::optional<QString> BugListController::thumbnailPath(const CaptureSummary &capture) const
{
    if (!capture.thumbnailFileName)
        return std::nullopt;
    const auto folder = m_library.bugFolderURL(capture);
    if (!folder)
        return std::nullopt;
    return *folder + QLatin1Char('/') + *capture.thumbnailFileName;
}

std::optional<qint64> BugListController::availableDiskSpace() const
{
    const QStorageInfo volume(m_store.root());
    if (!volume.isValid() || !volume.isReady())
        return std::nullopt;
    return volume.bytesAvailable();
}

void BugListController::selectBug(const QUuid &sessionID, const QUuid &id)
{
    const std::optional<Session> owner = m_library.session(sessionID);
    const std::optional<Project> project =
        owner ? m_library.projectForSession(*owner) : std::nullopt;
    setSelectedProjectID(project ? std::optional<QUuid>(project->id) : std::nullopt);
    setSelectedSessionID(sessionID);
    setSelectedBugID(id);
}

void BugListController::revealBug(const CaptureSummary &capture)
{
    if (m_windows && m_windows->revealInLatest(capture))
        return;
    // Without a Latest panel to show it in, the Bugs window does.
    selectBug(capture);
    emit bugsWindowRequested();
}

} // namespace tollix
