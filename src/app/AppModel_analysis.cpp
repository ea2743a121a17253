#include "app/AppModel.h"

#include "ai/AIProvider.h"
#include "model/AppLog.h"
#include "model/CancellationError.h"
#include "storage/AppSettings.h"

#include <exception>

namespace tollix {

namespace {

const QString agentProviderID = QStringLiteral("agent");

} // namespace

void AppModel::queueAnalysis(const QUuid &id)
{
    if (!bug(id) || m_analysisActiveBugID == id || m_analysisPending.contains(id))
        return;

    if (!makeProvider()) {
        if (auto capture = bug(id)) {
            capture->status = BugStatus::waitingForProvider();
            updateBug(*capture);
        }
        reportProblem(FixableProblem::aiProviderMissing(), true, 10);
        return;
    }

    // A failing agent stays reported; only "nothing is set up" is over.
    const auto stored = problems().find(FixableProblem::Key::aiProvider);
    if (stored != problems().end() && *stored == FixableProblem::aiProviderMissing())
        clearProblem(FixableProblem::Key::aiProvider);
    if (auto capture = bug(id)) {
        capture->status = BugStatus::queued();
        updateBug(*capture);
    }
    m_analysisPending.append(id);
    emit analysisPendingChanged();
    startNextAnalysis();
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

void AppModel::setAnalysisRunner(std::function<void(const QUuid &)> runner)
{
    m_analysisRunner = std::move(runner);
}

void AppModel::startNextAnalysis()
{
    // Without a runner the queue keeps its captures until one is installed.
    if (m_analysisActiveBugID || m_analysisPending.isEmpty() || !m_analysisRunner)
        return;
    const QUuid id = m_analysisPending.takeFirst();
    emit analysisPendingChanged();
    setAnalysisActiveBugID(id);
    m_analysisRunner(id);
}

void AppModel::checkAnalysisAgent(bool toastAllowed)
{
    setAgentCheckGeneration(m_agentCheckGeneration + 1);
    const qint64 generation = m_agentCheckGeneration;
    if (m_settings.aiProviderID() != agentProviderID) {
        setAnalysisAgentStatus(std::nullopt);
        setAnalysisAgentPreflightPassed(false);
        return;
    }

    std::shared_ptr<const AIProvider> provider = makeProvider();
    if (provider && provider->id() == agentProviderID) {
        setAnalysisAgentStatus(AgentStatus::checking());
        setAnalysisAgentPreflightPassed(false);
        runAgentProbe(this, std::move(provider), generation);
        return;
    }

    setAnalysisAgentPreflightPassed(false);
    const QString reason = m_settings.analysisAgentID().isEmpty()
                               ? QStringLiteral("No coding agent chosen yet.")
                               : QStringLiteral("The chosen agent is no longer installed at ") +
                                     m_settings.analysisAgentPath() + u'.';
    setAnalysisAgentStatus(AgentStatus::failed(reason));
    reportProblem(FixableProblem::aiProviderMissing(), toastAllowed, 10);
}

QCoro::Task<void> AppModel::runAgentProbe(QPointer<AppModel> model,
                                          std::shared_ptr<const AIProvider> provider,
                                          qint64 generation)
{
    std::optional<QString> answer;
    QString failure;
    try {
        answer = co_await provider->testConnection();
    } catch (const CancellationError &) {
        co_return;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("The agent's check failed.");
    }
    // A newer check owns the status once it has started.
    if (!model || model->m_agentCheckGeneration != generation)
        co_return;

    if (answer) {
        model->setAnalysisAgentStatus(AgentStatus::ok(*answer));
        model->setAnalysisAgentPreflightPassed(true);
        if (model->problems().contains(FixableProblem::Key::aiProvider))
            model->clearProblem(FixableProblem::Key::aiProvider);
        co_return;
    }

    // Agent tools echo tokens and keys in their errors.
    const QString reason = model->redactedFailure(failure);
    model->setAnalysisAgentStatus(AgentStatus::failed(reason));
    model->setAnalysisAgentPreflightPassed(false);
    FixableProblem problem;
    problem.key = FixableProblem::Key::aiProvider;
    problem.title = provider->displayName() + QStringLiteral(" can't analyze captures right now");
    problem.message =
        reason +
        QStringLiteral(" Captures are still saved; fix it under AI analysis, then Re-analyze.");
    const auto active = model->activeProject();
    problem.place = FixableProblem::ProjectPlace{
        ProjectSection::analysis, active ? std::optional<QUuid>(active->id) : std::nullopt};
    problem.chip = FixableProblem::agentFailureChip;
    problem.symbol = QStringLiteral("terminal");
    model->reportProblem(problem, false, 10);
}

} // namespace tollix
