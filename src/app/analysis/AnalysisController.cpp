#include "app/analysis/AnalysisController.h"

#include "ai/AIProvider.h"
#include "ai/AIProviderRegistry.h"
#include "app/analysis/AnalysisRunController.h"
#include "app/filing/FilingController.h"
#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "model/AppLog.h"
#include "model/CancellationError.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"
#include "storage/KeychainStore.h"

#include <QTimer>

#include <algorithm>
#include <exception>

namespace tollix {

namespace {

const QString agentProviderID = QStringLiteral("agent");
// How long credential edits must pause before waiting captures are retried.
constexpr double retryDelay = 1.2;
} // namespace

AnalysisController::AnalysisController(CaptureLibrary &library, ProblemsController &problems,
                                       FilingController &filing, AnalysisRunController &runs,
                                       AppSettings &settings, platform::TimerSource &timers,
                                       QObject *parent)
    : QObject(parent), m_library(library), m_problems(problems), m_filing(filing), m_runs(runs),
      m_settings(settings), m_timers(timers)
{
    connect(&runs, &AnalysisRunController::agentStatusReported, this,
            &AnalysisController::takeAgentStatus);
    connect(&library, &CaptureLibrary::bugDeleted, this, &AnalysisController::forgetDeletedCapture);
    connect(&filing.keyring(), &KeyringSnapshot::changed, this,
            &AnalysisController::takeKeyringChange);
}

AnalysisController::~AnalysisController()
{
    if (m_retryDebounce)
        m_retryDebounce->cancel();
}

void AnalysisController::queueAnalysis(const QUuid &id)
{
    if (!m_library.bugInPlace(id) || m_analysisActiveBugID == id || m_analysisPending.contains(id))
        return;

    if (!m_runs.makeProvider()) {
        if (auto capture = m_library.bug(id)) {
            capture->status = BugStatus::waitingForProvider();
            m_library.updateBug(*capture);
        }
        if (waitsForKeyring())
            m_heldForKeyring = true;
        else
            m_problems.reportProblem(FixableProblem::aiProviderMissing(), true);
        return;
    }

    // A failing agent stays reported; only "nothing is set up" is over.
    clearMissingProviderProblem();
    if (auto capture = m_library.bug(id)) {
        capture->status = BugStatus::queued();
        m_library.updateBug(*capture);
    }
    m_analysisPending.append(id);
    emit analysisPendingChanged();
    startNextAnalysis();
}

bool AnalysisController::dequeue(const QUuid &id)
{
    if (m_analysisPending.removeAll(id) == 0)
        return false;
    emit analysisPendingChanged();
    return true;
}

void AnalysisController::forgetDeletedCapture(const QUuid &id)
{
    dequeue(id);
    m_reanalyzeAfterRun.remove(id);
    if (const std::shared_ptr<CancellationToken> running = m_analysisTasks.value(id))
        running->cancel();
}

void AnalysisController::takeKeyringChange()
{
    emit storedCredentialsChanged();
    if (m_runs.makeProvider()) {
        m_heldForKeyring = false;
        resumeWaitingAnalyses();
        return;
    }
    if (m_heldForKeyring && !waitsForKeyring()) {
        m_heldForKeyring = false;
        m_problems.reportProblem(FixableProblem::aiProviderMissing(), true);
    }
}

bool AnalysisController::waitsForKeyring() const
{
    if (m_filing.keyring().isKnown())
        return false;
    const QString id = m_settings.aiProviderID();
    const QList<AIProviderRegistry::Descriptor> &choices = AIProviderRegistry::descriptors();
    return std::any_of(choices.begin(), choices.end(),
                       [&id](const AIProviderRegistry::Descriptor &choice) {
                           return choice.id == id && choice.credentialKey;
                       });
}

void AnalysisController::stopForQuit()
{
    m_stoppedForQuit = true;
    m_runs.keepCancelledRunsResumable();
    for (const std::shared_ptr<CancellationToken> &running : std::as_const(m_analysisTasks))
        running->cancel();
}

void AnalysisController::setAnalysisRunner(std::function<void(const QUuid &)> runner)
{
    m_analysisRunner = std::move(runner);
}

void AnalysisController::startNextAnalysis()
{
    // Without a runner the queue keeps its captures until one is installed.
    if (m_analysisActiveBugID || m_analysisPending.isEmpty() || !m_analysisRunner ||
        m_stoppedForQuit)
        return;
    const QUuid id = m_analysisPending.takeFirst();
    emit analysisPendingChanged();
    setAnalysisActiveBugID(id);
    m_analysisRunner(id);
}

void AnalysisController::runAnalysesInModel()
{
    QPointer<AnalysisController> controller(this);
    setAnalysisRunner([controller](const QUuid &id) {
        if (!controller)
            return;
        controller->m_analysisTasks.insert(id, std::make_shared<CancellationToken>());
        // The run starts on the next turn of the main loop, as its own task:
        // whoever queued the capture sees it queued first.
        QTimer::singleShot(0, controller, [controller, id] { runQueued(controller, id); });
    });
    startNextAnalysis();
}

QCoro::Task<void> AnalysisController::runQueued(QPointer<AnalysisController> controller, QUuid id)
{
    if (!controller)
        co_return;
    const std::shared_ptr<CancellationToken> running = controller->m_analysisTasks.value(id);
    // A named token, never a temporary made inside the awaited call: GCC 12
    // destroys such a temporary twice, which let go of the run's token
    // while the run still held it.
    const CancellationToken cancellation = running ? *running : CancellationToken();
    std::optional<QString> failure;
    try {
        co_await controller->m_runs.runAnalysis(id, cancellation);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("The analysis failed for an unknown reason.");
    }
    if (!controller)
        co_return;
    if (failure) {
        // The run ended without recording its outcome: left as it is, the
        // capture would show "analyzing" forever.
        AppLog::ai().error(QStringLiteral("Analysis run ended with an error: %1"), *failure);
        controller->m_library.setBugStatus(
            id, BugStatus::failed(controller->m_filing.redactedFailure(*failure)));
    }
    controller->m_analysisTasks.remove(id);
    controller->setAnalysisActiveBugID(std::nullopt);
    if (controller->m_reanalyzeAfterRun.remove(id))
        controller->reanalyze(id);
    controller->startNextAnalysis();
}

void AnalysisController::checkAnalysisAgent(bool toastAllowed)
{
    setAgentCheckGeneration(m_agentCheckGeneration + 1);
    const qint64 generation = m_agentCheckGeneration;
    if (m_settings.aiProviderID() != agentProviderID) {
        setAnalysisAgentStatus(std::nullopt);
        setAnalysisAgentPreflightPassed(false);
        return;
    }

    std::shared_ptr<const AIProvider> provider = m_runs.makeProvider();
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
    m_problems.reportProblem(FixableProblem::aiProviderMissing(), toastAllowed);
}

QCoro::Task<void> AnalysisController::runAgentProbe(QPointer<AnalysisController> controller,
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
    if (!controller || controller->m_agentCheckGeneration != generation)
        co_return;

    if (answer) {
        controller->setAnalysisAgentStatus(AgentStatus::ok(*answer));
        controller->setAnalysisAgentPreflightPassed(true);
        if (controller->hasProviderProblem())
            controller->m_problems.clearProblem(FixableProblem::Key::aiProvider);
        co_return;
    }

    // Agent tools echo tokens and keys in their errors.
    const QString reason = controller->m_filing.redactedFailure(failure);
    controller->setAnalysisAgentStatus(AgentStatus::failed(reason));
    controller->setAnalysisAgentPreflightPassed(false);
    FixableProblem problem;
    problem.key = FixableProblem::Key::aiProvider;
    problem.title = provider->displayName() + QStringLiteral(" can't analyze captures right now");
    problem.message =
        reason +
        QStringLiteral(" Captures are still saved; fix it under AI analysis, then Re-analyze.");
    const std::optional<Project> active = controller->m_library.activeProject();
    problem.place = FixableProblem::ProjectPlace{
        ProjectSection::analysis, active ? std::optional<QUuid>(active->id) : std::nullopt};
    problem.chip = FixableProblem::agentFailureChip;
    problem.symbol = QStringLiteral("terminal");
    controller->m_problems.reportProblem(problem, false);
}

void AnalysisController::scheduleAnalysisRetry()
{
    if (m_retryDebounce)
        m_retryDebounce->cancel();
    QPointer<AnalysisController> controller(this);
    m_retryDebounce = m_timers.schedule(retryDelay, [controller] {
        if (controller)
            controller->resumeWaitingAnalyses();
    });
}

void AnalysisController::resumeWaitingAnalyses()
{
    if (m_runs.makeProvider())
        clearMissingProviderProblem();
    for (const CaptureSummary &capture : m_library.bugs()) {
        if (capture.status.state() == BugStatus::State::waitingForProvider)
            queueAnalysis(capture.id);
    }
}

void AnalysisController::recheckAIProvider()
{
    if (hasProviderProblem())
        m_problems.clearProblem(FixableProblem::Key::aiProvider);
    checkAnalysisAgent(false);
    resumeWaitingAnalyses();
    emit aiCredentialsChanged();
}

void AnalysisController::reanalyze(const QUuid &id)
{
    auto capture = m_library.bug(id);
    if (!capture || !capture->clip)
        return;
    capture->reportEditedByUser = false;
    if (AnalysisRunController::trimMatchesBugWindow(*capture)) {
        capture->trimStart.reset();
        capture->trimEnd.reset();
    }
    m_library.updateBug(*capture);
    queueAnalysis(id);
}

void AnalysisController::reanalyzeAfterRun(const QUuid &id)
{
    m_reanalyzeAfterRun.insert(id);
}

bool AnalysisController::isAnalysisReady() const
{
    if (!m_settings.hasCompletedOnboarding())
        return false;
    const QString id = m_settings.aiProviderID();
    const QList<AIProviderRegistry::Descriptor> &choices = AIProviderRegistry::descriptors();
    const auto chosen = std::find_if(
        choices.begin(), choices.end(),
        [&id](const AIProviderRegistry::Descriptor &choice) { return choice.id == id; });
    if (chosen == choices.end())
        return false;
    const std::optional<KeychainStore::Key> credential = chosen->credentialKey;
    if (credential)
        return hasStoredCredential(*credential);
    // The agent must be installed, and its check must have passed.
    return m_runs.makeProvider() != nullptr && m_analysisAgentPreflightPassed;
}

bool AnalysisController::hasStoredCredential(KeychainStore::Key key) const
{
    return m_filing.keyring().isStored(key);
}

void AnalysisController::clearMissingProviderProblem()
{
    const ProblemsController::ProblemMap &problems = m_problems.problems();
    const auto stored = problems.constFind(FixableProblem::Key::aiProvider);
    if (stored != problems.constEnd() && *stored == FixableProblem::aiProviderMissing())
        m_problems.clearProblem(FixableProblem::Key::aiProvider);
}

bool AnalysisController::hasProviderProblem() const
{
    return m_problems.problems().contains(FixableProblem::Key::aiProvider);
}

void AnalysisController::takeAgentStatus(const AgentStatus &status, bool answered)
{
    setAnalysisAgentStatus(status);
    if (answered)
        setAnalysisAgentPreflightPassed(true);
}

} // namespace tollix
