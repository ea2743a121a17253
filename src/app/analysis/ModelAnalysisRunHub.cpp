#include "app/analysis/ModelAnalysisRunHub.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"

#include "app/AppModel.h"
#include "app/analysis/AnalysisController.h"
#include "app/filing/FilingController.h"
#include "app/problems/ProblemsController.h"

namespace tollix {

std::optional<BugCapture> ModelAnalysisRunHub::bug(const QUuid &id) const
{
    return m_model.library().bug(id);
}

QList<BugCapture> ModelAnalysisRunHub::bugs() const
{
    return m_model.library().bugs();
}

std::optional<Session> ModelAnalysisRunHub::session(const QUuid &id) const
{
    return m_model.library().session(id);
}

void ModelAnalysisRunHub::replaceBug(const BugCapture &capture)
{
    m_model.library().updateBug(capture);
}

void ModelAnalysisRunHub::showBug(const BugCapture &capture)
{
    m_model.library().storeBugInPlace(capture);
}

void ModelAnalysisRunHub::setBugStatus(const QUuid &id, const BugStatus &status)
{
    m_model.library().setBugStatus(id, status);
}

void ModelAnalysisRunHub::addBug(const BugCapture &capture, const QList<InputEvent> &events)
{
    m_model.captureEvents().keepEvents(capture.id, events);
    m_model.library().addBug(capture);
    m_model.library().saveBug(capture);
}

void ModelAnalysisRunHub::deleteBug(const QUuid &id)
{
    m_model.library().deleteBug(id);
}

QList<InputEvent> ModelAnalysisRunHub::events(const BugCapture &capture)
{
    return m_model.captureEvents().events(capture);
}

std::optional<Project> ModelAnalysisRunHub::projectOf(const BugCapture &capture) const
{
    const auto owner = m_model.library().session(capture.sessionID);
    return owner ? m_model.library().projectForSession(*owner) : std::nullopt;
}

QList<BugCapture> ModelAnalysisRunHub::knownReportCaptures(const BugCapture &capture,
                                                           qsizetype maximum) const
{
    return m_model.filing().knownReportCaptures(capture, maximum);
}

QCoro::Task<IssueLink> ModelAnalysisRunHub::fileIssue(QUuid id)
{
    return m_model.filing().fileIssue(id);
}

void ModelAnalysisRunHub::reportIssueFilingFailure(const QUuid &id,
                                                   const std::exception_ptr &failure)
{
    m_model.filing().reportIssueFilingFailure(id, FilingController::filingFailureText(failure));
}

std::optional<FixableProblem> ModelAnalysisRunHub::problem(FixableProblem::Key key) const
{
    const auto &problems = m_model.fixableProblems().problems();
    const auto stored = problems.find(key);
    if (stored == problems.end())
        return std::nullopt;
    return *stored;
}

void ModelAnalysisRunHub::reportProblem(const FixableProblem &problem)
{
    m_model.fixableProblems().reportProblem(problem, false, 10);
}

void ModelAnalysisRunHub::clearProblem(FixableProblem::Key key)
{
    m_model.fixableProblems().clearProblem(key);
}

QString ModelAnalysisRunHub::redactedFailure(const QString &text) const
{
    return m_model.redactedFailure(text);
}

void ModelAnalysisRunHub::setAnalysisAgentStatus(const AgentStatus &status, bool answered)
{
    m_model.analysis().setAnalysisAgentStatus(status);
    if (answered)
        m_model.analysis().setAnalysisAgentPreflightPassed(true);
}

} // namespace tollix
