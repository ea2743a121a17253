#include "app/AppModel.h"

#include "ai/AIProviderRegistry.h"
#include "app/ProblemsController.h"
#include "model/BugWindowTrim.h"
#include "model/CancellationToken.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"
#include "storage/KeychainStore.h"

#include <QTimer>

#include <algorithm>

namespace tollix {

namespace {

// How long credential edits must pause before waiting captures are retried.
constexpr double retryDelay = 1.2;

} // namespace

void AppModel::runAnalysesInModel()
{
    QPointer<AppModel> model(this);
    setAnalysisRunner([model](const QUuid &id) {
        if (!model)
            return;
        model->m_analysisTasks.insert(id, std::make_shared<CancellationToken>());
        // The run starts on the next turn of the main loop, as its own task:
        // whoever queued the capture sees it queued first.
        QTimer::singleShot(0, model, [model, id] { runQueued(model, id); });
    });
    startNextAnalysis();
}

QCoro::Task<void> AppModel::runQueued(QPointer<AppModel> model, QUuid id)
{
    if (!model)
        co_return;
    co_await model->runAnalysis(id);
    if (!model)
        co_return;
    model->m_analysisTasks.remove(id);
    model->setAnalysisActiveBugID(std::nullopt);
    if (model->m_reanalyzeAfterRun.remove(id))
        model->reanalyze(id);
    model->startNextAnalysis();
}

void AppModel::scheduleAnalysisRetry()
{
    if (m_retryDebounce)
        m_retryDebounce->cancel();
    QPointer<AppModel> model(this);
    m_retryDebounce = m_services.timers->schedule(retryDelay, [model] {
        if (model)
            model->resumeWaitingAnalyses();
    });
}

void AppModel::resumeWaitingAnalyses()
{
    if (makeProvider()) {
        const auto stored = fixableProblems().problems().find(FixableProblem::Key::aiProvider);
        if (stored != fixableProblems().problems().end() &&
            *stored == FixableProblem::aiProviderMissing())
            fixableProblems().clearProblem(FixableProblem::Key::aiProvider);
    }
    const QList<BugCapture> captures = m_bugs;
    for (const BugCapture &capture : captures) {
        if (capture.status.state() == BugStatus::State::waitingForProvider)
            queueAnalysis(capture.id);
    }
}

void AppModel::recheckAIProvider()
{
    if (fixableProblems().problems().contains(FixableProblem::Key::aiProvider))
        fixableProblems().clearProblem(FixableProblem::Key::aiProvider);
    checkAnalysisAgent(false);
    resumeWaitingAnalyses();
    emit aiCredentialsChanged();
}

void AppModel::reanalyze(const QUuid &id)
{
    auto capture = bug(id);
    if (!capture || !capture->clip)
        return;
    capture->reportEditedByUser = false;
    if (trimMatchesBugWindow(*capture)) {
        capture->trimStart.reset();
        capture->trimEnd.reset();
    }
    updateBug(*capture);
    queueAnalysis(id);
}

bool AppModel::trimMatchesBugWindow(const BugCapture &capture) const
{
    if (!capture.clip || !capture.trimStart || !capture.trimEnd || !capture.report ||
        !capture.report->bugWindow)
        return false;
    const auto trim =
        BugWindowTrim::around(*capture.report->bugWindow, capture.clip->durationSeconds);
    return trim && trim->matches(*capture.trimStart, *capture.trimEnd);
}

bool AppModel::isAnalysisReady() const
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
    if (credential) {
        const std::optional<QString> stored = KeychainStore::read(*credential);
        return stored && !stored->isEmpty();
    }
    // The agent must be installed, and its check must have passed.
    return makeProvider() != nullptr && m_analysisAgentPreflightPassed;
}

qint64 AppModel::unseenNotchBugs() const
{
    qint64 count = 0;
    for (const BugCapture &capture : visibleBugs()) {
        if (capture.status.state() == BugStatus::State::analyzed &&
            !m_notchSeenBugIDs.contains(capture.id))
            ++count;
    }
    return count;
}

void AppModel::markNotchBugsSeen(const QUuid &id)
{
    if (m_notchSeenBugIDs.contains(id))
        return;
    m_notchSeenBugIDs.insert(id);
    emit notchSeenBugIDsChanged();
}

} // namespace tollix
