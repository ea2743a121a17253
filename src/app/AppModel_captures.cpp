#include "app/AppModel.h"

#include "app/analysis/AnalysisController.h"
#include "app/handoff/HandoffController.h"
#include "app/library/BugEditsController.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/LibraryHealthController.h"
#include "app/marking/MarkingController.h"
#include "app/problems/ProblemsController.h"
#include "model/AppLog.h"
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

} // namespace

std::optional<Session> AppModel::session(const QUuid &id) const
{
    return element(m_sessions, id);
}

std::optional<BugCapture> AppModel::bug(const QUuid &id) const
{
    return element(m_bugs, id);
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

void AppModel::settleSavedCapture(BugCapture capture)
{
    const bool later = capture.action == CaptureAction::saveForLater;
    capture.status = later ? BugStatus::savedForLater() : BugStatus::queued();
    updateBug(capture);
    if (!later && m_settings.autoAnalyze())
        analysis().queueAnalysis(capture.id);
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
    captureEvents().forgetEvents(id);
    handoff().stopFixRuns(id);
    bugEdits().dropPendingSave(id);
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

} // namespace tollix
