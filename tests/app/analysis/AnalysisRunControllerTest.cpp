// One analysis run and its outcome on their own, over a small stand-in for
// the rest of the model: what a run needs before it starts, the report's
// filing and hand-off, hidden automatic captures, the agent's state and its
// problem, and progress kept out of bug.json.

#include "app/analysis/AnalysisRunController.h"
#include "ai/AIAnalysisResult.h"
#include "app/analysis/AnalysisRunHub.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/FindByID.h"
#include "support/LibraryRecords.h"
#include "support/ManualClock.h"
#include "support/TemporaryLibrary.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tollix;
using State = BugStatus::State;

namespace {

// The rest of the model as a run sees it: captures in memory, writes
// counted, filings that answer at once.
class FakeAnalysisRunHub final : public AnalysisRunHub
{
public:
    std::optional<BugCapture> bug(const QUuid &id) const override
    {
        return test::withID(captures, id);
    }
    QList<BugCapture> bugs() const override { return captures; }
    std::optional<Session> session(const QUuid &id) const override
    {
        return id == knownSession.id ? std::optional(knownSession) : std::nullopt;
    }
    void replaceBug(const BugCapture &capture) override
    {
        showBug(capture);
        ++writes;
    }
    void showBug(const BugCapture &capture) override
    {
        for (BugCapture &stored : captures) {
            if (stored.id == capture.id)
                stored = capture;
        }
    }
    void setBugStatus(const QUuid &id, const BugStatus &status) override
    {
        if (auto capture = bug(id)) {
            capture->status = status;
            // As the model does: a failure is also the analysis record's error.
            if (status.isFailed() && capture->analysis)
                capture->analysis->error = status.message();
            replaceBug(*capture);
        }
    }
    void addBug(const BugCapture &capture, const QList<InputEvent> &) override
    {
        captures.append(capture);
    }
    void deleteBug(const QUuid &id) override
    {
        captures.removeIf([&id](const BugCapture &capture) { return capture.id == id; });
    }
    QList<InputEvent> events(const BugCapture &) override { return {}; }
    std::optional<Project> projectOf(const BugCapture &) const override { return project; }
    QList<BugCapture> knownReportCaptures(const BugCapture &, qsizetype) const override
    {
        return {};
    }
    QCoro::Task<IssueLink> fileIssue(QUuid id) override
    {
        filed.append(id);
        if (filingFails)
            throw std::runtime_error("The tracker refused the issue");
        co_return IssueLink();
    }
    void reportIssueFilingFailure(const QUuid &id, const std::exception_ptr &) override
    {
        filingFailures.append(id);
    }
    std::optional<FixableProblem> problem(FixableProblem::Key key) const override
    {
        return problems.contains(key) ? std::optional(problems.value(key)) : std::nullopt;
    }
    void reportProblem(const FixableProblem &problem) override
    {
        problems.insert(problem.key, problem);
    }
    void clearProblem(FixableProblem::Key key) override { problems.remove(key); }
    QString redactedFailure(const QString &text) const override
    {
        return QString(text).replace(QStringLiteral("sk-secret"), QStringLiteral("[redacted]"));
    }
    void setAnalysisAgentStatus(const AgentStatus &status, bool answered) override
    {
        agentStatus = status;
        agentAnswered = answered;
    }

    Session knownSession;
    QList<BugCapture> captures;
    std::optional<Project> project;
    int writes = 0;
    QList<QUuid> filed;
    bool filingFails = false;
    QList<QUuid> filingFailures;
    QMap<FixableProblem::Key, FixableProblem> problems;
    std::optional<AgentStatus> agentStatus;
    std::optional<bool> agentAnswered;
};

BugReport report(const QString &title, ReportOutcome outcome, double confidence = 0.9)
{
    BugReport made;
    made.title = title;
    made.outcome = outcome;
    made.confidence = confidence;
    return made;
}

AIAnalysisResult answer(const BugReport &report)
{
    AIAnalysisResult result;
    result.report = report;
    return result;
}

class AnalysisRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hub.knownSession = test::writeSession(store, QStringLiteral("S"),
                                              QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC),
                                              std::nullopt, true);
        providers.provider = std::make_shared<test::FakeProvider>();
    }

    // A capture being analysed, without a clip: nothing to cut evidence from.
    BugCapture analysing(const std::function<void(BugCapture &)> &shape = {})
    {
        BugCapture capture =
            test::makeCapture(hub.knownSession, hub.captures.size() + 1, BugStatus::analyzing());
        capture.analysis = AnalysisInfo();
        if (shape)
            shape(capture);
        hub.captures.append(capture);
        return capture;
    }

    void apply(const BugCapture &capture, const BugReport &report)
    {
        runs.applyAnalysisResult(capture.id, answer(report), 4, folder(capture), {},
                                 *providers.provider);
    }

    QString folder(const BugCapture &capture) const
    {
        return *store.bugFolderPath(capture, hub.knownSession);
    }

    State stateOf(const QUuid &id) const { return hub.bug(id)->status.state(); }

    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::ManualClock clock;
    test::FakeProviders providers;
    test::FakeToasts toasts;
    FakeAnalysisRunHub hub;
    AnalysisRunController runs{hub, store, settings, &providers, clock, &toasts};
};

} // namespace

TEST_F(AnalysisRun, ACaptureThatCannotBeAnalysedFailsWithTheReasonOrWaitsForAProvider)
{
    struct Case
    {
        const char *name;
        bool knownSession;
        bool clip;
        bool provider;
        State state;
        const char *reason;
    };
    const Case cases[] = {
        {"no session", false, true, true, State::failed, "recording session is missing"},
        {"no clip", true, false, true, State::failed, "It has no recording"},
        {"no provider", true, true, false, State::waitingForProvider, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        providers.provider = c.provider ? std::make_shared<test::FakeProvider>() : nullptr;
        BugCapture capture = test::makeCapture(hub.knownSession, 1, BugStatus::queued());
        if (!c.knownSession)
            capture.sessionID = QUuid::createUuid();
        if (c.clip) {
            capture.clip = ClipInfo();
            capture.clip->fileName = QStringLiteral("capture.mp4");
            capture.clip->durationSeconds = 30;
        }
        hub.captures = {capture};

        bool done = false;
        auto run = [](AnalysisRunController &controller, QUuid id,
                      bool &flag) -> QCoro::Task<void> {
            co_await controller.runAnalysis(id, CancellationToken());
            flag = true;
        }(runs, capture.id, done);

        ASSERT_TRUE(test::waitFor([&done] { return done; }));
        EXPECT_EQ(stateOf(capture.id), c.state);
        EXPECT_TRUE(hub.captures[0].status.message().contains(QString::fromUtf8(c.reason)));
    }
}

TEST_F(AnalysisRun, AConfirmedReportIsFiledOrHandedOffAsTheCapturesActionAsks)
{
    struct Case
    {
        const char *name;
        std::optional<CaptureAction> action;
        bool issueThenFix;
        bool alreadyFiled;
        bool autoFiling;
        ReportOutcome outcome;
        // What follows:
        bool files;
        bool handsOff;
    };
    const Case cases[] = {
        {"no action, auto-filing", std::nullopt, false, false, true, ReportOutcome::confirmed, true,
         false},
        {"no action, auto-filing off", std::nullopt, false, false, false, ReportOutcome::confirmed,
         false, false},
        {"no action, already filed", std::nullopt, false, true, true, ReportOutcome::confirmed,
         false, false},
        {"saved for later", CaptureAction::saveForLater, false, false, true,
         ReportOutcome::confirmed, false, false},
        {"fix", CaptureAction::fix, false, false, false, ReportOutcome::confirmed, false, true},
        {"issue", CaptureAction::issue, false, false, false, ReportOutcome::confirmed, true, false},
        {"issue, already filed", CaptureAction::issue, false, true, false, ReportOutcome::confirmed,
         false, false},
        {"issue then fix", CaptureAction::issue, true, false, false, ReportOutcome::confirmed, true,
         true},
        {"issue then fix, already filed", CaptureAction::issue, true, true, false,
         ReportOutcome::confirmed, false, true},
        {"not confirmed", CaptureAction::fix, false, false, true, ReportOutcome::unclear, false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hub.filed.clear();
        settings.setGithubAutoCreate(c.autoFiling);
        const BugCapture capture = analysing([&c](BugCapture &shaped) {
            shaped.action = c.action;
            shaped.issueThenFix = c.issueThenFix;
            if (c.alreadyFiled)
                shaped.issues.append(IssueLink());
        });
        QSignalSpy handOffs(&runs, &AnalysisRunController::handoffRequested);

        apply(capture, report(QStringLiteral("Checkout button is dead"), c.outcome));
        QCoreApplication::processEvents();

        EXPECT_EQ(stateOf(capture.id), State::analyzed);
        EXPECT_EQ(hub.filed, c.files ? QList<QUuid>{capture.id} : QList<QUuid>{});
        ASSERT_EQ(handOffs.size(), c.handsOff ? 1 : 0);
        if (c.handsOff) {
            EXPECT_EQ(handOffs.at(0).at(0).value<QUuid>(), capture.id);
        }
    }
}

TEST_F(AnalysisRun, AFailedFilingIsReportedAndHandsNothingOff)
{
    hub.filingFails = true;
    const BugCapture capture = analysing([](BugCapture &shaped) {
        shaped.action = CaptureAction::issue;
        shaped.issueThenFix = true;
    });
    QSignalSpy handOffs(&runs, &AnalysisRunController::handoffRequested);

    apply(capture, report(QStringLiteral("Checkout button is dead"), ReportOutcome::confirmed));
    QCoreApplication::processEvents();

    EXPECT_EQ(hub.filingFailures, QList<QUuid>{capture.id});
    EXPECT_TRUE(handOffs.isEmpty());
}

TEST_F(AnalysisRun, OnlyAnUntouchedAutomaticCaptureWithNothingToReportIsHidden)
{
    struct Case
    {
        const char *name;
        bool automatic;
        bool earlierReport;
        bool edited;
        QString comment;
        BugReport answered;
        bool hidden;
        int toasts;
    };
    const BugReport nothing =
        report(QStringLiteral("No bug found in this segment"), ReportOutcome::unclear, 0);
    const Case cases[] = {
        {"automatic, silent", true, false, false, {}, nothing, true, 0},
        {"automatic, spoken", true, false, false, QStringLiteral("this looks off"), nothing, true,
         1},
        {"marked by hand", false, false, false, {}, nothing, false, 0},
        {"analysed before", true, true, false, {}, nothing, false, 0},
        {"edited", true, false, true, {}, nothing, false, 0},
        {"confident",
         true,
         false,
         false,
         {},
         report(QStringLiteral("No bug found"), ReportOutcome::unclear, 0.5),
         false,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.shown.clear();
        const BugCapture capture = analysing([&c](BugCapture &shaped) {
            shaped.autoTriggered = c.automatic;
            shaped.comment = c.comment;
            shaped.reportEditedByUser = c.edited;
            if (c.earlierReport || c.edited)
                shaped.report = report(QStringLiteral("Earlier"), ReportOutcome::unclear);
        });

        apply(capture, c.answered);

        const BugCapture stored = *hub.bug(capture.id);
        EXPECT_EQ(stored.status.state(), State::analyzed);
        EXPECT_EQ(stored.report->outcome == ReportOutcome::noIssue, c.hidden);
        EXPECT_EQ(toasts.shown.size(), c.toasts);
    }
}

TEST_F(AnalysisRun, TheAgentsAnswerAndFailureSetItsStateAndProblem)
{
    Project project;
    project.id = QUuid::createUuid();
    hub.project = project;
    const BugCapture failing = analysing();

    runs.handleAnalysisFailure(failing.id, QStringLiteral("Agent exited: key sk-secret rejected"),
                               false, *providers.provider);

    const QString redacted = QStringLiteral("Agent exited: key [redacted] rejected");
    EXPECT_EQ(hub.bug(failing.id)->status, BugStatus::failed(redacted));
    EXPECT_EQ(hub.bug(failing.id)->analysis->error, redacted);
    EXPECT_EQ(hub.agentStatus, AgentStatus::failed(redacted));
    EXPECT_EQ(hub.agentAnswered, false);
    ASSERT_TRUE(hub.problems.contains(FixableProblem::Key::aiProvider));
    const FixableProblem problem = hub.problems.value(FixableProblem::Key::aiProvider);
    EXPECT_TRUE(problem.isAgentFailure());
    EXPECT_EQ(problem.place, FixableProblem::Place(FixableProblem::ProjectPlace{
                                 ProjectSection::analysis, project.id}));

    // The next answer clears the agent's failure and says it answered.
    apply(analysing(), report(QStringLiteral("Dead button"), ReportOutcome::unclear));
    EXPECT_FALSE(hub.problems.contains(FixableProblem::Key::aiProvider));
    EXPECT_EQ(hub.agentStatus, AgentStatus::ok(QStringLiteral("fake answered.")));
    EXPECT_EQ(hub.agentAnswered, true);
}

TEST_F(AnalysisRun, ACancelledRunOrAnotherProviderLeavesTheAgentAlone)
{
    const auto cloud = std::make_shared<test::FakeProvider>(QStringLiteral("openai"));
    const std::pair<const AIProvider *, bool> cases[] = {{providers.provider.get(), true},
                                                         {cloud.get(), false}};
    for (const auto &[provider, cancelled] : cases) {
        SCOPED_TRACE(provider->id().toStdString());
        const BugCapture capture = analysing();
        runs.handleAnalysisFailure(capture.id, QStringLiteral("Stopped"), cancelled, *provider);
        EXPECT_EQ(stateOf(capture.id), State::failed);
        EXPECT_FALSE(hub.agentStatus);
        EXPECT_TRUE(hub.problems.isEmpty());
    }
}

TEST_F(AnalysisRun, ProgressShowsOnlyOnARunningAnalysisAndIsNotWritten)
{
    const BugCapture running = analysing();
    const BugCapture queued =
        analysing([](BugCapture &shaped) { shaped.status = BugStatus::queued(); });

    runs.applyAnalysisProgress(running.id, QStringLiteral("Sampling frames"));
    runs.applyAnalysisProgress(queued.id, QStringLiteral("Sampling frames"));
    runs.applyAnalysisProgress(QUuid::createUuid(), QStringLiteral("Sampling frames"));

    EXPECT_EQ(hub.bug(running.id)->analysis->progressMessage, "Sampling frames");
    EXPECT_FALSE(hub.bug(queued.id)->analysis->progressMessage);
    EXPECT_EQ(hub.writes, 0);
}
