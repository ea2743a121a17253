#include "app/library/ModelSavedCapturesHub.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"

#include "app/AppModel.h"
#include "app/analysis/AgentScanController.h"
#include "app/analysis/AnalysisController.h"
#include "app/filing/FilingController.h"
#include "app/handoff/HandoffController.h"
#include "app/problems/ProblemsController.h"

namespace tollix {

std::optional<BugCapture> ModelSavedCapturesHub::bug(const QUuid &id) const
{
    return m_model.library().bug(id);
}

QList<BugCapture> ModelSavedCapturesHub::bugs() const
{
    return m_model.library().bugs();
}

std::optional<Session> ModelSavedCapturesHub::session(const QUuid &id) const
{
    return m_model.library().session(id);
}

std::optional<Project> ModelSavedCapturesHub::projectForSession(const Session &session) const
{
    return m_model.library().projectForSession(session);
}

void ModelSavedCapturesHub::replaceBug(const BugCapture &capture)
{
    m_model.library().updateBug(capture);
}

void ModelSavedCapturesHub::addBug(const BugCapture &capture)
{
    QList<BugCapture> bugs = m_model.library().bugs();
    bugs.append(capture);
    m_model.library().setBugs(bugs);
}

QList<InputEvent> ModelSavedCapturesHub::events(const BugCapture &capture)
{
    return m_model.captureEvents().events(capture);
}

QStringList ModelSavedCapturesHub::installedAgentIDs(const QDateTime &now)
{
    AgentScanController &scan = m_model.agentScan();
    scan.warmUpAgentScan(now);
    return scan.installedAgentIDs();
}

QList<AudioInputDevices::Device> ModelSavedCapturesHub::microphones() const
{
    return AudioInputDevices::list();
}

void ModelSavedCapturesHub::reanalyze(const QUuid &id)
{
    m_model.analysis().reanalyze(id);
}

void ModelSavedCapturesHub::startHandoff(const QUuid &id)
{
    m_model.handoff().startHandoff(id);
}

QCoro::Task<IssueLink> ModelSavedCapturesHub::fileIssue(QUuid id)
{
    return m_model.filing().fileIssue(id);
}

void ModelSavedCapturesHub::reportFilingFailure(const QUuid &id, const std::exception_ptr &failure)
{
    m_model.filing().reportIssueFilingFailure(id, FilingController::filingFailureText(failure));
}

void ModelSavedCapturesHub::reportCaptureWriteFailure(const QString &verb,
                                                      const BugCapture &capture,
                                                      const QString &reason)
{
    m_model.fixableProblems().reportCaptureWriteFailure(verb, capture, reason);
}

} // namespace tollix
