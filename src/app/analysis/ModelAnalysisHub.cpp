#include "app/analysis/ModelAnalysisHub.h"

#include "app/AppModel.h"
#include "app/analysis/AnalysisRunController.h"
#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"

namespace tollix {

std::optional<BugCapture> ModelAnalysisHub::bug(const QUuid &id) const
{
    return m_model.library().bug(id);
}

QList<BugCapture> ModelAnalysisHub::bugs() const
{
    return m_model.library().bugs();
}

void ModelAnalysisHub::replaceBug(const BugCapture &capture)
{
    m_model.library().updateBug(capture);
}

void ModelAnalysisHub::setBugStatus(const QUuid &id, const BugStatus &status)
{
    m_model.library().setBugStatus(id, status);
}

bool ModelAnalysisHub::trimMatchesBugWindow(const BugCapture &capture) const
{
    return AnalysisRunController::trimMatchesBugWindow(capture);
}

std::shared_ptr<const AIProvider> ModelAnalysisHub::makeProvider() const
{
    return m_model.analysisRuns().makeProvider();
}

QCoro::Task<void> ModelAnalysisHub::runAnalysis(QUuid id, CancellationToken cancellation)
{
    return m_model.analysisRuns().runAnalysis(id, std::move(cancellation));
}

std::optional<FixableProblem> ModelAnalysisHub::problem(FixableProblem::Key key) const
{
    const auto &problems = m_model.fixableProblems().problems();
    const auto stored = problems.find(key);
    if (stored == problems.end())
        return std::nullopt;
    return *stored;
}

void ModelAnalysisHub::reportProblem(const FixableProblem &problem, bool toastAllowed)
{
    m_model.fixableProblems().reportProblem(problem, toastAllowed, 10);
}

void ModelAnalysisHub::clearProblem(FixableProblem::Key key)
{
    m_model.fixableProblems().clearProblem(key);
}

QString ModelAnalysisHub::redactedFailure(const QString &text) const
{
    return m_model.redactedFailure(text);
}

std::optional<QUuid> ModelAnalysisHub::activeProjectID() const
{
    const auto active = m_model.library().activeProject();
    return active ? std::optional<QUuid>(active->id) : std::nullopt;
}

void ModelAnalysisHub::notifyCredentialsChanged()
{
    emit m_model.aiCredentialsChanged();
}

} // namespace tollix
