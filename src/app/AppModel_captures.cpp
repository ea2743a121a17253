#include "app/AppModel.h"

#include "app/AnalysisController.h"
#include "app/HandoffController.h"
#include "app/LibraryHealthController.h"
#include "app/MarkingController.h"
#include "app/ProblemsController.h"
#include "model/AppLog.h"
#include "platform/clock/TimerSource.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent>

namespace tollix {

namespace {

// How long an editor's burst of edits may pause before the capture is written.
constexpr double editSaveDelay = 0.6;

template<class Record> std::optional<Record> element(const QList<Record> &records, const QUuid &id)
{
    for (const Record &record : records) {
        if (record.id == id)
            return record;
    }
    return std::nullopt;
}

bool isHidden(const BugCapture &capture)
{
    return capture.status.state() == BugStatus::State::analyzed && capture.report &&
           capture.report->outcome == ReportOutcome::noIssue;
}

QList<BugCapture> withoutHidden(const QList<BugCapture> &captures)
{
    QList<BugCapture> visible;
    for (const BugCapture &capture : captures) {
        if (!isHidden(capture))
            visible.append(capture);
    }
    return visible;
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

std::optional<Session> AppModel::session(const QUuid &id) const
{
    return element(m_sessions, id);
}

std::optional<BugCapture> AppModel::bug(const QUuid &id) const
{
    return element(m_bugs, id);
}

QList<Session> AppModel::sessionsInProject(const QUuid &projectID) const
{
    const bool isFirst = !projects().isEmpty() && projects().first().id == projectID;
    const QSet<QUuid> projectIDs = idsOf(projects());
    QList<Session> found;
    for (const Session &session : m_sessions) {
        const bool own = session.projectID == projectID;
        if (own || (isFirst && belongsToFirstProject(session, projectIDs)))
            found.append(session);
    }
    return found;
}

QList<BugCapture> AppModel::bugsInProject(const QUuid &projectID) const
{
    const QSet<QUuid> sessionIDs = idsOf(sessionsInProject(projectID));
    QList<BugCapture> found;
    for (const BugCapture &capture : m_bugs) {
        if (sessionIDs.contains(capture.sessionID))
            found.append(capture);
    }
    return found;
}

QList<BugCapture> AppModel::visibleBugs() const
{
    return withoutHidden(m_bugs);
}

QList<BugCapture> AppModel::visibleBugsInProject(const QUuid &projectID) const
{
    QList<BugCapture> found;
    for (const qsizetype position : visibleBugPositionsInProject(projectID))
        found.append(m_bugs.at(position));
    return found;
}

QList<qsizetype> AppModel::visibleBugPositionsInProject(const QUuid &projectID) const
{
    const QSet<QUuid> sessionIDs = idsOf(sessionsInProject(projectID));
    QList<qsizetype> positions;
    for (qsizetype i = 0; i < m_bugs.size(); ++i) {
        const BugCapture &capture = m_bugs.at(i);
        if (sessionIDs.contains(capture.sessionID) && !isHidden(capture))
            positions.append(i);
    }
    return positions;
}

QHash<QUuid, qsizetype> AppModel::visibleBugCountsByProject() const
{
    QHash<QUuid, qsizetype> counts;
    if (projects().isEmpty())
        return counts;
    const QSet<QUuid> projectIDs = idsOf(projects());
    QHash<QUuid, QUuid> projectOfSession;
    for (const Session &session : m_sessions) {
        projectOfSession.insert(session.id, belongsToFirstProject(session, projectIDs)
                                                ? projects().first().id
                                                : *session.projectID);
    }
    for (const BugCapture &capture : m_bugs) {
        if (isHidden(capture))
            continue;
        if (const auto found = projectOfSession.constFind(capture.sessionID);
            found != projectOfSession.cend())
            ++counts[*found];
    }
    return counts;
}

const BugCapture *AppModel::bugInPlace(const QUuid &id) const
{
    for (const BugCapture &capture : m_bugs) {
        if (capture.id == id)
            return &capture;
    }
    return nullptr;
}

std::optional<QString> AppModel::bugFolderURL(const BugCapture &capture) const
{
    const auto owner = session(capture.sessionID);
    if (!owner)
        return std::nullopt;
    return m_store.bugFolderPath(capture, *owner);
}

QList<InputEvent> AppModel::events(const BugCapture &capture)
{
    if (m_eventCache.contains(capture.id))
        return m_eventCache.value(capture.id);
    const auto owner = session(capture.sessionID);
    if (!owner)
        return {};
    const QList<InputEvent> loaded = m_store.loadEvents(capture, *owner);
    m_eventCache.insert(capture.id, loaded);
    emit eventCacheChanged();
    return loaded;
}

QCoro::Task<void> AppModel::loadEvents(BugCapture capture)
{
    if (m_eventCache.contains(capture.id))
        co_return;
    const auto owner = session(capture.sessionID);
    if (!owner)
        co_return;

    QPointer<AppModel> model(this);
    const QUuid id = capture.id;
    QFuture<QList<InputEvent>> read = m_eventLoadTasks.value(id);
    const bool started = !m_eventLoadTasks.contains(id);
    if (started) {
        const LibraryStore *store = &m_store;
        const Session session = *owner;
        read = QtConcurrent::run(
            [store, capture, session] { return store->loadEvents(capture, session); });
        m_eventLoadTasks.insert(id, read);
    }
    const QList<InputEvent> loaded = co_await read;
    if (!model)
        co_return;
    if (started)
        model->m_eventLoadTasks.remove(id);
    // Dropped when the capture went meanwhile or another load stored first.
    if (model->bug(id) && !model->m_eventCache.contains(id)) {
        model->m_eventCache.insert(id, loaded);
        emit model->eventCacheChanged();
    }
}

void AppModel::saveBug(const BugCapture &capture)
{
    QString error;
    if (!libraryHealth().writeBug(capture, &error)) {
        // Silently dropping it would leave the user believing it was kept.
        AppLog::store().error(QStringLiteral("Saving bug failed: %1"), error);
        fixableProblems().reportCaptureWriteFailure(QStringLiteral("Saving"), capture, error);
        return;
    }
    // There is room again: what waited for it goes now too.
    libraryHealth().retryUnsavedWrites();
}

void AppModel::storeBugInPlace(const BugCapture &capture)
{
    for (BugCapture &stored : m_bugs) {
        if (stored.id == capture.id)
            stored = capture;
    }
    emit bugsChanged();
}

void AppModel::updateBug(const BugCapture &capture)
{
    if (!bug(capture.id))
        return;
    storeBugInPlace(capture);
    saveBug(capture);
}

void AppModel::setBugStatus(const QUuid &id, const BugStatus &status)
{
    auto capture = bug(id);
    if (!capture)
        return;
    capture->status = status;
    if (status.isFailed() && capture->analysis) {
        capture->analysis->error = status.message();
        capture->analysis->finishedAt = now();
    }
    updateBug(*capture);
}

std::optional<QString> AppModel::updateBugForAgent(const BugCapture &capture)
{
    if (!bug(capture.id))
        return QStringLiteral("The bug is no longer in the library.");
    storeBugInPlace(capture);
    QString reason;
    if (libraryHealth().writeBug(capture, &reason)) {
        libraryHealth().retryUnsavedWrites();
        return std::nullopt;
    }
    AppLog::store().error(QStringLiteral("Saving bug failed: %1"), reason);
    fixableProblems().reportCaptureWriteFailure(QStringLiteral("Saving"), capture, reason);
    return reason;
}

std::optional<BugBinding> AppModel::bugBinding(const QUuid &id)
{
    if (!bug(id))
        return std::nullopt;
    return BugBinding(this, id);
}

BugCapture AppModel::bugForBinding(const QUuid &id) const
{
    if (auto stored = bug(id))
        return *stored;
    BugCapture blank;
    blank.id = QUuid::createUuid();
    blank.sessionID = QUuid::createUuid();
    blank.createdAt = now();
    return blank;
}

void AppModel::setBugFromBinding(const BugCapture &capture)
{
    if (!bug(capture.id))
        return;
    storeBugInPlace(capture);
    const QUuid id = capture.id;
    if (const auto pending = m_saveTasks.value(id))
        pending->cancel();
    QPointer<AppModel> model(this);
    m_saveTasks.insert(id, m_services.timers->schedule(editSaveDelay, [model, id] {
        if (!model)
            return;
        // The newest state, not the one of the edit that scheduled this.
        if (const auto current = model->bug(id))
            model->saveBug(*current);
    }));
}

bool AppModel::hasPendingSave(const QUuid &id) const
{
    const auto pending = m_saveTasks.value(id);
    return pending && pending->isPending();
}

void AppModel::deleteBug(const QUuid &id)
{
    const auto capture = bug(id);
    if (!capture)
        return;
    const auto owner = session(capture->sessionID);
    if (!owner)
        return;

    const QList<QUuid> queueBefore = analysis().analysisPending();
    analysis().dequeue(id);

    try {
        m_store.deleteBugFolder(*capture, *owner);
    } catch (const LibraryError &error) {
        AppLog::store().error(QStringLiteral("Deleting bug failed: %1"), error.description());
        // The capture stays, so it keeps its place in the queue too.
        QList<QUuid> restored = queueBefore;
        for (const QUuid &queued : analysis().analysisPending()) {
            if (!restored.contains(queued))
                restored.append(queued);
        }
        analysis().setAnalysisPending(restored);
        fixableProblems().reportCaptureWriteFailure(QStringLiteral("Deleting"), *capture,
                                                    error.description());
        return;
    }

    if (marking().lastMarkedBugID() == id)
        marking().setLastMarkedBugID(std::nullopt);
    if (m_notchSeenBugIDs.remove(id))
        emit notchSeenBugIDsChanged();
    m_bugs.removeIf([&id](const BugCapture &stored) { return stored.id == id; });
    emit bugsChanged();
    if (m_eventCache.remove(id))
        emit eventCacheChanged();
    m_eventLoadTasks.remove(id);
    handoff().stopFixRuns(id);
    if (const auto pending = m_saveTasks.take(id))
        pending->cancel();
    if (m_selectedBugID == id)
        setSelectedBugID(std::nullopt);
}

void AppModel::replaceSession(const Session &session)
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

void AppModel::writeSessionFile(const Session &session, bool reportFailure)
{
    try {
        m_store.saveSession(session);
    } catch (const LibraryError &error) {
        // Left unwritten, the next start would close the session with a
        // wrong end time.
        AppLog::store().error(QStringLiteral("Closing session %1 failed: %2"), session.name,
                              error.description());
        libraryHealth().keepSessionUnsaved(session.id);
        if (reportFailure)
            fixableProblems().reportLibraryWriteFailure(error.description());
    }
}

void AppModel::releaseEvents(const QUuid &id)
{
    if (auto task = m_eventLoadTasks.find(id); task != m_eventLoadTasks.end()) {
        task->cancel();
        m_eventLoadTasks.erase(task);
    }
    if (m_eventCache.remove(id))
        emit eventCacheChanged();
}

} // namespace tollix
