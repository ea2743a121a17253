// One analysis run and its outcome on their own, over a library in a
// temporary folder, filing in GitHub through a fake service: what a run
// needs before it starts, the report's filing and hand-off, hidden
// automatic captures, the agent's state and its problem, and progress kept
// out of bug.json.

#include "app/analysis/AnalysisRunController.h"
#include "ai/AIAnalysisResult.h"
#include "app/filing/FilingController.h"
#include "platform/secrets/MemorySecretStore.h"
#include "storage/KeychainStore.h"
#include "support/AppFakes.h"
#include "support/FakeHttpServer.h"
#include "support/LibraryAlone.h"
#include "support/LibraryPeers.h"
#include "support/LibraryRecords.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;
using test::FakeHttpServer;
using test::FakeResponse;
using test::RecordedRequest;
using State = BugStatus::State;

namespace {

// A key the keyring holds: failure texts show it masked.
const QString storedKey = QStringLiteral("sk-secret-0123456789");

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

class AnalysisRun : public ::testing::Test, protected test::LibraryAlone
{
protected:
    void SetUp() override
    {
        KeychainStore::setSecretStore(secrets);
        KeychainStore::save(storedKey, KeychainStore::Key::openAIAPIKey);
        KeychainStore::save(QStringLiteral("ghp_token"), KeychainStore::Key::githubToken);
        settings.setHasCompletedOnboarding(true);
        settings.setGithubAPIBase(github.baseUrl().toString());
        github.route("POST", QStringLiteral("/repos/shop/web/issues"),
                     [this](const RecordedRequest &) {
                         return gitHubRefuses ? FakeResponse::json(403, R"({"message":"Refused"})")
                                              : FakeResponse::json(201, R"({"number":41,
                                        "html_url":"https://github.com/shop/web/issues/41"})");
                     });
        project = test::makeProject(QStringLiteral("Shop"), clock.now());
        project.issueRepository = QStringLiteral("shop/web");
        session = test::writeSession(store, QStringLiteral("S"),
                                     QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC), project.id,
                                     true);
        library.setProjects({project});
        library.setSessions({session});
        providers.provider = std::make_shared<test::FakeProvider>();
        QObject::connect(&runs, &AnalysisRunController::agentStatusReported,
                         [this](const AgentStatus &status, bool answered) {
                             agentStatus = status;
                             agentAnswered = answered;
                         });
    }
    void TearDown() override { KeychainStore::setSecretStore(nullptr); }

    // A capture being analysed, without a clip: nothing to cut evidence from.
    BugCapture analysing(const std::function<void(BugCapture &)> &shape = {})
    {
        BugCapture capture =
            test::makeCapture(session, library.bugs().size() + 1, BugStatus::analyzing());
        capture.analysis.emplace();
        if (shape)
            shape(capture);
        library.addBug(capture);
        library.saveBug(capture);
        return capture;
    }

    void apply(const BugCapture &capture, const BugReport &report)
    {
        runs.applyAnalysisResult(capture.id, answer(report), 4, folder(capture), {},
                                 *providers.provider);
    }

    QString folder(const BugCapture &capture) const
    {
        return *store.bugFolderPath(capture, session);
    }

    State stateOf(const QUuid &id) const { return library.bug(id)->status.state(); }

    std::shared_ptr<platform::MemorySecretStore> secrets =
        std::make_shared<platform::MemorySecretStore>();
    FakeHttpServer github;
    bool gitHubRefuses = false;
    test::FakeProviders providers;
    test::FakeToasts toasts;
    test::LibraryPeers peers{library, problems, settings};
    FilingController filing{library, problems, peers.captureEvents(), peers.bugFiles(), settings,
                            clock,   nullptr};
    AnalysisRunController runs{
        library, problems, peers.captureEvents(), filing, settings, &providers, clock, &toasts};
    Project project;
    Session session;
    // What the runs last said of the analysis agent.
    std::optional<AgentStatus> agentStatus;
    std::optional<bool> agentAnswered;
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
        BugCapture capture = test::makeCapture(session, 1, BugStatus::queued());
        if (!c.knownSession)
            capture.sessionID = QUuid::createUuid();
        if (c.clip) {
            capture.clip = ClipInfo();
            capture.clip->fileName = QStringLiteral("capture.mp4");
            capture.clip->durationSeconds = 30;
        }
        library.setWholeBugs({capture});

        bool done = false;
        auto run = [](AnalysisRunController &controller, QUuid id,
                      bool &flag) -> QCoro::Task<void> {
            co_await controller.runAnalysis(id, CancellationToken());
            flag = true;
        }(runs, capture.id, done);

        ASSERT_TRUE(test::waitFor([&done] { return done; }));
        EXPECT_EQ(stateOf(capture.id), c.state);
        EXPECT_TRUE(
            library.bug(capture.id)->status.message().contains(QString::fromUtf8(c.reason)));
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
    qsizetype filings = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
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
        // A filing ends with GitHub's issue on the capture.
        if (c.files) {
            ++filings;
            ASSERT_TRUE(test::waitFor([&] {
                return library.bug(capture.id)->issues.size() == 1 &&
                       handOffs.size() == (c.handsOff ? 1 : 0);
            }));
            EXPECT_EQ(library.bug(capture.id)->issues[0].url,
                      QUrl(QStringLiteral("https://github.com/shop/web/issues/41")));
        }

        EXPECT_EQ(stateOf(capture.id), State::analyzed);
        EXPECT_EQ(github.requestCount(), filings);
        ASSERT_EQ(handOffs.size(), c.handsOff ? 1 : 0);
        if (c.handsOff) {
            EXPECT_EQ(handOffs.at(0).at(0).value<QUuid>(), capture.id);
        }
    }
}

TEST_F(AnalysisRun, AFailedFilingIsReportedAndHandsNothingOff)
{
    gitHubRefuses = true;
    const BugCapture capture = analysing([](BugCapture &shaped) {
        shaped.action = CaptureAction::issue;
        shaped.issueThenFix = true;
    });
    QSignalSpy handOffs(&runs, &AnalysisRunController::handoffRequested);

    apply(capture, report(QStringLiteral("Checkout button is dead"), ReportOutcome::confirmed));
    ASSERT_TRUE(
        test::waitFor([&] { return problems.problems().contains(FixableProblem::Key::github); }));

    const FixableProblem failure = problems.problems().value(FixableProblem::Key::github);
    EXPECT_EQ(failure.message, QStringLiteral("HTTP 403: Refused"));
    EXPECT_EQ(failure.place, FixableProblem::Place(
                                 FixableProblem::ProjectPlace{ProjectSection::issues, project.id}));
    EXPECT_EQ(github.requestCount(), 1);
    EXPECT_TRUE(library.bug(capture.id)->issues.isEmpty());
    QCoreApplication::processEvents();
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

        const BugCapture stored = *library.bug(capture.id);
        EXPECT_EQ(stored.status.state(), State::analyzed);
        EXPECT_EQ(stored.report->outcome == ReportOutcome::noIssue, c.hidden);
        EXPECT_EQ(toasts.shown.size(), c.toasts);
    }
}

TEST_F(AnalysisRun, TheAgentsAnswerAndFailureSetItsStateAndProblem)
{
    const BugCapture failing = analysing();

    runs.handleAnalysisFailure(
        failing.id, QStringLiteral("Agent exited: key ") + storedKey + QStringLiteral(" rejected"),
        false, *providers.provider);

    const QString redacted = QStringLiteral("Agent exited: key ••• rejected");
    EXPECT_EQ(library.bug(failing.id)->status, BugStatus::failed(redacted));
    EXPECT_EQ(library.bug(failing.id)->analysis->error, redacted);
    EXPECT_EQ(test::readCapture(store, failing, session)->analysis->error, redacted);
    EXPECT_EQ(agentStatus, AgentStatus::failed(redacted));
    EXPECT_EQ(agentAnswered, false);
    ASSERT_TRUE(problems.problems().contains(FixableProblem::Key::aiProvider));
    const FixableProblem problem = problems.problems().value(FixableProblem::Key::aiProvider);
    EXPECT_TRUE(problem.isAgentFailure());
    EXPECT_EQ(problem.place, FixableProblem::Place(FixableProblem::ProjectPlace{
                                 ProjectSection::analysis, project.id}));

    // The next answer clears the agent's failure and says it answered.
    apply(analysing(), report(QStringLiteral("Dead button"), ReportOutcome::unclear));
    EXPECT_FALSE(problems.problems().contains(FixableProblem::Key::aiProvider));
    EXPECT_EQ(agentStatus, AgentStatus::ok(QStringLiteral("fake answered.")));
    EXPECT_EQ(agentAnswered, true);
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
        EXPECT_FALSE(agentStatus);
        EXPECT_TRUE(problems.problems().isEmpty());
    }
}

TEST_F(AnalysisRun, ProgressShowsOnlyOnARunningAnalysisAndIsNotWritten)
{
    const BugCapture running = analysing();
    const BugCapture queued =
        analysing([](BugCapture &shaped) { shaped.status = BugStatus::queued(); });
    QSignalSpy wholeLibrary(&library, &CaptureLibrary::bugsChanged);
    QSignalSpy progressed(&library, &CaptureLibrary::bugProgressChanged);

    runs.applyAnalysisProgress(running.id, QStringLiteral("Sampling frames"));
    runs.applyAnalysisProgress(queued.id, QStringLiteral("Sampling frames"));
    runs.applyAnalysisProgress(QUuid::createUuid(), QStringLiteral("Sampling frames"));

    EXPECT_EQ(library.bug(running.id)->analysis->progressMessage, "Sampling frames");
    EXPECT_FALSE(library.bug(queued.id)->analysis->progressMessage);
    ASSERT_EQ(progressed.size(), 1);
    EXPECT_EQ(progressed.first().first().toUuid(), running.id);
    // Nothing was written: bug.json holds the capture as it was saved.
    EXPECT_FALSE(test::readCapture(store, running, session)->analysis->progressMessage);
    EXPECT_EQ(wholeLibrary.size(), 0);
}

TEST_F(AnalysisRun, AStreamOfEqualProgressTextsStoresAndSignalsNothing)
{
    const BugCapture running = analysing();
    runs.applyAnalysisProgress(running.id, QStringLiteral("Thinking…"));
    const QString bugFile = folder(running) + QStringLiteral("/bug.json");
    ASSERT_TRUE(QFile::remove(bugFile));
    QSignalSpy wholeLibrary(&library, &CaptureLibrary::bugsChanged);
    QSignalSpy progressed(&library, &CaptureLibrary::bugProgressChanged);

    for (int delta = 0; delta < 50; ++delta)
        runs.applyAnalysisProgress(running.id, QStringLiteral("Thinking…"));
    EXPECT_EQ(progressed.size(), 0);

    runs.applyAnalysisProgress(running.id, QStringLiteral("Writing the report…"));
    EXPECT_EQ(library.bug(running.id)->analysis->progressMessage, "Writing the report…");
    EXPECT_EQ(progressed.size(), 1);

    EXPECT_EQ(wholeLibrary.size(), 0);
    EXPECT_FALSE(QFile::exists(bugFile));
}
