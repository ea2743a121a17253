#include "app/AppModel.h"

#include "ai/AIAnalysisResult.h"
#include "ai/AIProvider.h"
#include "app/AnalysisController.h"
#include "app/FilingController.h"
#include "app/ProblemsController.h"
#include "app/Toasts.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "model/KnownReport.h"
#include "storage/AppSettings.h"

#include <QDir>

#include <exception>

namespace tollix {

namespace {

const QString agentProviderID = QStringLiteral("agent");
// Confidence at or below which a "nothing found" title counts.
constexpr double nothingConfidence = 0.05;

QCoro::Task<void> makeEvidenceTask(QPointer<AppModel> model, QUuid id)
{
    if (!model)
        co_return;
    co_await model->makeEvidence(id);
}

QCoro::Task<void> fanOutTask(QPointer<AppModel> model, QUuid id, QList<BugReport> items)
{
    if (!model)
        co_return;
    co_await model->fanOutAdditionalItems(id, items);
}

// Files the capture; with handOff, hands it to an agent once filed.
QCoro::Task<void> fileIssueTask(QPointer<AppModel> model, QUuid id, bool handOff)
{
    if (!model)
        co_return;
    std::exception_ptr failure;
    try {
        const IssueLink filed = co_await model->filing().fileIssue(id);
        Q_UNUSED(filed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!model)
        co_return;
    if (failure) {
        model->filing().reportIssueFilingFailure(id, FilingController::filingFailureText(failure));
        co_return;
    }
    if (handOff)
        emit model->handoffRequested(id);
}

bool autoFilingOn(const std::optional<Project> &project, const AppSettings &settings)
{
    if (project && project->autoCreateIssues)
        return *project->autoCreateIssues;
    return settings.githubAutoCreate();
}

BugReport withResolvedDuplicate(BugReport report, const QString &answeredKey,
                                const QList<KnownReport> &known)
{
    report.duplicateOf = KnownReport::captureIDForKey(answeredKey, known);
    return report;
}

} // namespace

bool AppModel::isNothingToReport(const BugReport &report)
{
    if (report.confidence > nothingConfidence)
        return false;
    const QString title = report.title.trimmed().toLower();
    if (title.isEmpty())
        return false;
    return title.contains(u"nothing to report") || title.contains(u"no bug") ||
           title.contains(u"no issue") || title.contains(u"nothing found") || title == u"none";
}

void AppModel::applyAnalysisResult(const QUuid &id, const AIAnalysisResult &result,
                                   qint64 frameCount, const QString &folder,
                                   const QList<KnownReport> &knownReports,
                                   const AIProvider &provider)
{
    auto capture = bug(id);
    if (!capture) {
        // The run wrote frames into the folder of a capture deleted meanwhile.
        static_cast<void>(QDir(folder).removeRecursively());
        AppLog::ai().info(
            QStringLiteral("Analysis finished for a deleted capture — discarded its folder"));
        return;
    }

    const std::optional<BugReport> previous = capture->report;
    const bool edited = capture->reportEditedByUser;
    BugReport stored = edited ? BugReport::merged(previous, result.report) : result.report;
    stored.duplicateOf = KnownReport::captureIDForKey(result.report.duplicateOf, knownReports);

    QList<BugReport> kept;
    for (const BugReport &item : result.report.additionalItems.value_or(QList<BugReport>{})) {
        if (item.title.isEmpty() || item.outcome == ReportOutcome::noIssue)
            continue;
        kept.append(withResolvedDuplicate(item, item.duplicateOf, knownReports));
    }
    stored.additionalItems.reset();
    capture->report = stored;

    const bool autoTriggered = capture->autoTriggered.value_or(false);
    if (autoTriggered && !previous && !edited && kept.isEmpty() &&
        isNothingToReport(result.report)) {
        AppLog::ai().info(QStringLiteral("Hiding auto-capture #%1: AI found nothing actionable"),
                          capture->number);
        capture->report->outcome = ReportOutcome::noIssue;
        capture->status = BugStatus::analyzed();
        if (capture->analysis) {
            capture->analysis->finishedAt = now();
            capture->analysis->frameCount = frameCount;
            capture->analysis->progressMessage.reset();
            capture->analysis->error.reset();
        }
        updateBug(*capture);
        if (!capture->comment.isEmpty()) {
            showToast(
                toasts().notice(QStringLiteral("Nothing to capture there"),
                                QStringLiteral("What you said didn't point to a bug or feature"),
                                QStringLiteral("text.bubble"), hexColor(u"8E8E93"), 1.8));
        }
        return;
    }

    capture->status = BugStatus::analyzed();
    if (capture->analysis) {
        capture->analysis->finishedAt = now();
        capture->analysis->frameCount = frameCount;
        capture->analysis->inputTokens = result.inputTokens;
        capture->analysis->outputTokens = result.outputTokens;
        capture->analysis->progressMessage.reset();
        capture->analysis->error.reset();
    }
    updateBug(*capture);

    const auto problem = fixableProblems().problems().find(FixableProblem::Key::aiProvider);
    if (problem != fixableProblems().problems().end() && problem->isAgentFailure())
        fixableProblems().clearProblem(FixableProblem::Key::aiProvider);
    if (provider.id() == agentProviderID) {
        m_analysis->setAnalysisAgentStatus(
            AgentStatus::ok(provider.modelLabel() + QStringLiteral(" answered.")));
        m_analysis->setAnalysisAgentPreflightPassed(true);
    }

    trimToBugWindow(id);
    AppLog::ai().info(QStringLiteral("Bug #%1 analyzed: %2"), capture->number, result.report.title);

    QPointer<AppModel> model(this);
    makeEvidenceTask(model, id);
    if (!kept.isEmpty())
        fanOutTask(model, id, kept);
    else if (previous)
        pruneSplitItems(id);

    if (stored.outcome != ReportOutcome::confirmed)
        return;
    const BugCapture current = bug(id).value_or(*capture);
    const bool filed = !current.issues.isEmpty();
    if (!current.action) {
        std::optional<Project> project;
        if (const auto owner = session(current.sessionID))
            project = projectForSession(*owner);
        if (!filed && autoFilingOn(project, m_settings))
            fileIssueTask(model, id, false);
        return;
    }
    switch (*current.action) {
    case CaptureAction::saveForLater:
        return;
    case CaptureAction::fix:
        emit handoffRequested(id);
        return;
    case CaptureAction::issue:
        if (current.issueThenFix.value_or(false)) {
            if (filed)
                emit handoffRequested(id);
            else
                fileIssueTask(model, id, true);
        } else if (!filed) {
            fileIssueTask(model, id, false);
        }
        return;
    }
}

void AppModel::handleAnalysisFailure(const QUuid &id, const QString &description, bool cancelled,
                                     const AIProvider &provider)
{
    const QString message = redactedFailure(description);
    AppLog::ai().error(QStringLiteral("Analysis failed: %1"), message);
    setBugStatus(id, BugStatus::failed(message));
    if (provider.id() != agentProviderID || cancelled)
        return;

    m_analysis->setAnalysisAgentStatus(AgentStatus::failed(message));
    std::optional<QUuid> projectID;
    if (const auto capture = bug(id)) {
        if (const auto owner = session(capture->sessionID)) {
            if (const auto project = projectForSession(*owner))
                projectID = project->id;
        }
    }
    FixableProblem problem;
    problem.key = FixableProblem::Key::aiProvider;
    problem.title = provider.displayName() + QStringLiteral(" can't analyze captures right now");
    problem.message =
        message +
        QStringLiteral(" Captures are still saved; fix it under AI analysis, then Re-analyze.");
    problem.place = FixableProblem::ProjectPlace{ProjectSection::analysis, projectID};
    problem.chip = FixableProblem::agentFailureChip;
    problem.symbol = QStringLiteral("terminal");
    fixableProblems().reportProblem(problem, false, 10);
}

} // namespace tollix
