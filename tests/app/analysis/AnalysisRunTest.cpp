#include "ai/AIAnalysisResult.h"
#include "ai/SecretRedactor.h"
#include "app/analysis/AnalysisController.h"
#include "app/analysis/AnalysisRunController.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/ports/ModelNotchPort.h"
#include "app/problems/ProblemsController.h"
#include "model/JsonCoding.h"
#include "storage/KeychainStore.h"
#include "support/LogCapture.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"
#include "trackers/credentials/TrackerCredentialStore.h"
#include "ui/notch/NotchReviewModel.h"
#include "ui/notch/NotchUIState.h"
#include "windows/panels/PanelCollaborators.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;
using State = BugStatus::State;

namespace {

BugReport report(const QString &title, ReportOutcome outcome = ReportOutcome::confirmed)
{
    BugReport made;
    made.title = title;
    made.summary = title + QStringLiteral(" happens");
    made.outcome = outcome;
    made.confidence = 0.9;
    return made;
}

AIAnalysisResult answer(const BugReport &report)
{
    AIAnalysisResult result;
    result.report = report;
    result.inputTokens = 1200;
    result.outputTokens = 300;
    return result;
}

class AnalysisRuns : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        configureProvider();
        session =
            writeSession(QStringLiteral("S"), QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        model().library().setSessions({session});
        model().analysis().runAnalysesInModel();
    }

    test::FakeProvider &provider() { return *providers.provider; }

    // A saved capture with a 60-second clip (the file itself is not needed:
    // the fake provider takes the video and reads nothing).
    BugCapture clipCapture(qint64 number, const BugStatus &status = BugStatus::queued())
    {
        BugCapture capture = addCapture(session, number, status);
        ClipInfo clip;
        clip.fileName = QStringLiteral("capture.mp4");
        clip.durationSeconds = 60;
        clip.markOffset = 50;
        clip.startDate = capture.createdAt;
        capture.clip = clip;
        model().library().updateBug(capture);
        return capture;
    }

    // Queues the capture and waits until the provider has its request.
    void startRun(const BugCapture &capture)
    {
        const qsizetype before = provider().pendingAnalyses();
        model().analysis().queueAnalysis(capture.id);
        ASSERT_TRUE(test::waitFor([&] { return provider().pendingAnalyses() == before + 1; }));
    }

    void finishRun(qsizetype run, const AIAnalysisResult &result, const QUuid &id)
    {
        provider().finishAnalysis(run, result);
        ASSERT_TRUE(test::waitFor([&] { return model().analysis().analysisActiveBugID() != id; }));
    }

    State stateOf(const QUuid &id) { return model().library().bug(id)->status.state(); }

    Session session;
};

} // namespace

TEST_F(AnalysisRuns, CapturesRunOneAtATimeInQueueOrder)
{
    AppModel &m = model();
    QList<BugCapture> captures;
    for (int number = 1; number <= 3; ++number)
        captures.append(clipCapture(number));
    for (const BugCapture &capture : captures)
        m.analysis().queueAnalysis(capture.id);
    // The queue's caller sees them queued; the first run starts afterwards.
    EXPECT_EQ(stateOf(captures[0].id), State::queued);

    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(test::waitFor([&] { return provider().pendingAnalyses() == run + 1; }));
        const QUuid id = captures[run].id;
        EXPECT_EQ(m.analysis().analysisActiveBugID(), id);
        EXPECT_EQ(m.analysis().analysisPending().size(), 2 - run);
        for (int later = run + 1; later < 3; ++later)
            EXPECT_EQ(stateOf(captures[later].id), State::queued);
        const BugCapture running = *readCapture(captures[run], session);
        EXPECT_EQ(running.status, BugStatus::analyzing());
        ASSERT_TRUE(running.analysis);
        EXPECT_EQ(running.analysis->providerID, "agent");
        EXPECT_EQ(running.analysis->model, "fake");
        EXPECT_EQ(running.analysis->progressMessage, "Starting…");
        EXPECT_EQ(running.analysis->startedAt, clock.now());
        EXPECT_EQ(provider().analysisRequest(run).bugNumber, run + 1);

        finishRun(run, answer(report(QStringLiteral("Checkout button %1 dead").arg(run))), id);
        EXPECT_EQ(stateOf(id), State::analyzed);
    }
    ASSERT_TRUE(test::waitFor([&m] { return !m.analysis().analysisActiveBugID(); }));
    EXPECT_TRUE(m.analysis().analysisPending().isEmpty());
}

TEST_F(AnalysisRuns, WaitingCapturesResumeOnceAfterABurstOfCredentialEdits)
{
    AppModel &m = model();
    // The keyring's first reading resumes waiting captures too; it must not
    // land among the counted ones.
    settleKeyring();
    const std::shared_ptr<test::FakeProvider> later = providers.provider;
    providers.provider = nullptr;
    const BugCapture waiting = clipCapture(1);
    m.analysis().queueAnalysis(waiting.id);
    EXPECT_EQ(stateOf(waiting.id), State::waitingForProvider);
    EXPECT_EQ(m.fixableProblems().problems().value(Key::aiProvider),
              FixableProblem::aiProviderMissing());

    // Without a provider the retry leaves the capture waiting.
    m.analysis().scheduleAnalysisRetry();
    pass(1.3);
    EXPECT_EQ(stateOf(waiting.id), State::waitingForProvider);

    providers.provider = later;
    for (int edit = 0; edit < 3; ++edit) {
        m.analysis().scheduleAnalysisRetry();
        pass(0.4);
    }
    const int madeBefore = providers.made;
    EXPECT_EQ(stateOf(waiting.id), State::waitingForProvider);
    pass(0.9);
    ASSERT_TRUE(test::waitFor([&] { return provider().pendingAnalyses() == 1; }));
    // One resumption: it asks for a provider once, then the queue and the run once each.
    EXPECT_EQ(providers.made - madeBefore, 3);
    EXPECT_FALSE(m.fixableProblems().problems().contains(Key::aiProvider));
}

TEST_F(AnalysisRuns, ResumingClearsOnlyTheNothingSetUpProblem)
{
    struct Case
    {
        const char *name;
        FixableProblem before;
        bool kept;
    };
    FixableProblem agentFailure = FixableProblem::aiProviderMissing();
    agentFailure.title = QStringLiteral("Fake can't analyze captures right now");
    agentFailure.chip = FixableProblem::agentFailureChip;
    const Case cases[] = {
        {"nothing set up", FixableProblem::aiProviderMissing(), false},
        {"agent not working", agentFailure, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model().fixableProblems().reportProblem(c.before, false);
        model().analysis().resumeWaitingAnalyses();
        EXPECT_EQ(model().fixableProblems().problems().contains(Key::aiProvider), c.kept);
    }
}

TEST_F(AnalysisRuns, ReanalysingReplacesTheReportAndOnlyAnAutomaticTrim)
{
    struct Case
    {
        const char *name;
        bool clip;
        std::optional<double> trimStart;
        std::optional<double> trimEnd;
        bool active;
        // What comes of it:
        bool cleared;
        std::optional<double> trimAfter;
        int queued;
    };
    const Case cases[] = {
        {"automatic trim", true, 6.0, 24.0, false, true, std::nullopt, 1},
        {"the user's trim", true, 5.0, 24.0, false, true, 5.0, 1},
        {"no clip", false, 6.0, 24.0, false, false, 6.0, 0},
        {"being analysed", true, 6.0, 24.0, true, true, std::nullopt, 0},
    };
    providers.provider = nullptr; // nothing runs: the queue is what is looked at
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        AppModel &m = model();
        m.library().setSessions({session});
        BugCapture capture = c.clip ? clipCapture(1) : addCapture(session, 1);
        capture.report = report(QStringLiteral("Totals wrong"));
        capture.report->bugWindow = BugWindow{QStringLiteral("0:10"), QStringLiteral("0:20")};
        capture.reportEditedByUser = true;
        capture.trimStart = c.trimStart;
        capture.trimEnd = c.trimEnd;
        capture.status = BugStatus::analyzed();
        m.library().setWholeBugs({capture});
        if (c.active)
            m.analysis().setAnalysisActiveBugID(capture.id);
        providers.provider = std::make_shared<test::FakeProvider>();

        m.analysis().reanalyze(capture.id);

        const BugCapture after = *m.library().bug(capture.id);
        EXPECT_EQ(after.reportEditedByUser, !c.cleared);
        EXPECT_EQ(after.trimStart, c.trimAfter);
        EXPECT_EQ(m.analysis().analysisPending().size(), c.queued);
        if (c.cleared) {
            EXPECT_FALSE(readCapture(capture, session)->reportEditedByUser);
        }
        providers.provider = nullptr;
    }
}

TEST_F(AnalysisRuns, AnAutomaticTrimIsTheBugWindowWidenedByFourSeconds)
{
    struct Case
    {
        const char *start;
        const char *end;
        double trimStart;
        double trimEnd;
        bool automatic;
    };
    const Case cases[] = {
        {"0:14", "0:16", 10.0, 20.0, true},  {"0:14", "0:16", 10.0, 21.0, false},
        {"0:02", "0:20", 0.0, 24.0, true},   {"0:30", "0:58", 26.0, 60.0, true},
        {"0:1x", "0:16", 10.0, 20.0, false},
    };
    BugCapture capture = clipCapture(1);
    capture.report = report(QStringLiteral("Totals wrong"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + "-" + c.end);
        capture.report->bugWindow = BugWindow{QString::fromUtf8(c.start), QString::fromUtf8(c.end)};
        capture.trimStart = c.trimStart;
        capture.trimEnd = c.trimEnd;
        EXPECT_EQ(AnalysisRunController::trimMatchesBugWindow(capture), c.automatic);
    }
}

TEST_F(AnalysisRuns, TheTestersTextCarriesNotesOnHowTheCaptureCameAbout)
{
    const QString browser = QStringLiteral(
        "Note: this capture was triggered AUTOMATICALLY because the browser reported an error "
        "near the mark \u2013 there was no human keypress. Locate the error in the timeline and "
        "treat it as the bug.");
    struct Case
    {
        const char *name;
        QString comment;
        std::optional<QString> transcript;
        std::optional<bool> sweep;
        std::optional<bool> automatic;
        bool parent;
        std::optional<double> spokenStart;
        // The text, with the notes named by their first words.
        QString expected;
    };
    const QString spokenStartWords = QStringLiteral("SPOKEN CAPTURE: ");
    const QString sweepStartWords = QStringLiteral("SWEEP MODE: ");
    const Case cases[] = {
        {"transcript alone",
         "",
         QStringLiteral("It froze"),
         {},
         {},
         false,
         {},
         QStringLiteral("Voice note (transcribed): It froze")},
        {"comment and transcript",
         "Save fails",
         QStringLiteral("It froze"),
         {},
         {},
         false,
         {},
         QStringLiteral("Save fails\n\nVoice note (transcribed): It froze")},
        {"empty transcript",
         "Save fails",
         QString(),
         std::nullopt,
         {},
         false,
         {},
         QStringLiteral("Save fails")},
        {"sweep also automatic", "", {}, true, true, false, {}, sweepStartWords},
        {"browser error", "", {}, false, true, false, {}, browser},
        {"split item", "", {}, {}, true, true, {}, spokenStartWords},
        {"browser error with transcript",
         "",
         QStringLiteral("Hm"),
         {},
         true,
         false,
         {},
         QStringLiteral("Voice note (transcribed): Hm\n\n") + browser},
        {"spoken with its start",
         "The list is empty",
         {},
         {},
         true,
         false,
         3.5,
         QStringLiteral("The list is empty")},
        {"spoken without its start",
         "The list is empty",
         {},
         {},
         true,
         false,
         {},
         QStringLiteral("The list is empty\n\n") + spokenStartWords},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BugCapture capture;
        capture.comment = c.comment;
        capture.voiceTranscript = c.transcript;
        capture.sweep = c.sweep;
        capture.autoTriggered = c.automatic;
        if (c.parent)
            capture.parentID = QUuid::createUuid();
        capture.spokenStart = c.spokenStart;
        const QString text = AnalysisRunController::analysisComment(capture);
        if (c.expected.endsWith(u": ")) {
            // A long note: its start, and that it stands alone.
            EXPECT_TRUE(text.startsWith(c.expected)) << text.toStdString();
            EXPECT_EQ(text.count(u"CAPTURE:") + text.count(u"MODE:"), 1);
        } else {
            EXPECT_EQ(text, c.expected);
        }
    }
}

TEST_F(AnalysisRuns, AResultIsMergedTrimmedAndRecorded)
{
    AppModel &m = model();
    BugCapture known = addCapture(session, 1);
    known.report = report(QStringLiteral("Login spinner never stops"));
    m.library().updateBug(known);
    BugCapture capture = clipCapture(2);
    capture.report = report(QStringLiteral("My own title"));
    capture.report->summary.clear();
    capture.reportEditedByUser = true;
    m.library().updateBug(capture);
    m.analysis().setAnalysisAgentStatus(AgentStatus::checking());

    startRun(capture);
    const BugAnalysisRequest &request = provider().analysisRequest(0);
    ASSERT_EQ(request.knownReports.size(), 1);
    EXPECT_EQ(request.knownReports[0].captureID, known.id);
    provider().reportProgress(0, QStringLiteral("Sending to Fake…"));
    ASSERT_TRUE(test::waitFor([&] {
        return m.library().bug(capture.id)->analysis->progressMessage == "Sending to Fake…";
    }));
    // Progress lives in memory only.
    EXPECT_EQ(readCapture(capture, session)->analysis->progressMessage, "Starting…");

    BugReport returned = report(QStringLiteral("Checkout total ignores coupon"));
    returned.bugWindow = BugWindow{QStringLiteral("0:10"), QStringLiteral("0:20")};
    returned.duplicateOf = QStringLiteral("  r1 ");
    BugReport empty = report(QString());
    BugReport nothing = report(QStringLiteral("Nothing else"), ReportOutcome::noIssue);
    returned.additionalItems = QList<BugReport>{empty, nothing};
    finishRun(0, answer(returned), capture.id);

    const BugCapture after = *readCapture(capture, session);
    EXPECT_EQ(after.status, BugStatus::analyzed());
    // The user's non-empty title wins; the empty summary is the provider's.
    EXPECT_EQ(after.report->title, "My own title");
    EXPECT_EQ(after.report->summary, "Checkout total ignores coupon happens");
    EXPECT_EQ(after.report->duplicateOf, json::uuidText(known.id));
    EXPECT_FALSE(after.report->additionalItems.has_value());
    EXPECT_EQ(after.trimStart, 6.0);
    EXPECT_EQ(after.trimEnd, 24.0);
    EXPECT_EQ(after.analysis->finishedAt, clock.now());
    EXPECT_EQ(after.analysis->inputTokens, 1200);
    EXPECT_EQ(after.analysis->outputTokens, 300);
    EXPECT_FALSE(after.analysis->progressMessage.has_value());
    EXPECT_EQ(m.analysis().analysisAgentStatus(),
              AgentStatus::ok(QStringLiteral("fake answered.")));
    EXPECT_TRUE(m.analysis().analysisAgentPreflightPassed());

    // A late progress report changes nothing any more.
    provider().reportProgress(0, QStringLiteral("Late"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(m.library().bug(capture.id)->analysis->progressMessage.has_value());
}

TEST_F(AnalysisRuns, AutomaticCapturesWithNothingInThemAreHidden)
{
    struct Case
    {
        const char *name;
        bool automatic;
        bool analysedBefore;
        const char *title;
        double confidence;
        const char *comment;
        bool hidden;
        int toasts;
    };
    const Case cases[] = {
        {"spoken, nothing", true, false, "Nothing to report", 0, "hmm let me see", true, 1},
        {"browser, nothing", true, false, "No bug found in this segment", 0.05, "", true, 0},
        {"too confident", true, false, "Nothing to report", 0.1, "", false, 0},
        {"analysed before", true, true, "Nothing to report", 0, "", false, 0},
        {"marked by hand", false, false, "Nothing to report", 0, "", false, 0},
        {"a real bug", true, false, "Save button dead", 0, "", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.shown.clear();
        BugCapture capture = clipCapture(1);
        capture.autoTriggered = c.automatic;
        capture.comment = QString::fromUtf8(c.comment);
        if (c.analysedBefore)
            capture.report = report(QStringLiteral("Earlier"));
        model().library().updateBug(capture);
        BugReport returned = report(QString::fromUtf8(c.title));
        returned.confidence = c.confidence;

        startRun(capture);
        finishRun(provider().pendingAnalyses() - 1, answer(returned), capture.id);

        const BugCapture after = *model().library().bug(capture.id);
        EXPECT_EQ(after.status, BugStatus::analyzed());
        EXPECT_EQ(after.report->outcome == ReportOutcome::noIssue, c.hidden);
        const QList<CaptureSummary> visible = model().bugList().visibleBugs();
        EXPECT_EQ(std::any_of(visible.cbegin(), visible.cend(),
                              [&](const CaptureSummary &shown) { return shown.id == after.id; }),
                  !c.hidden);
        const auto nothing =
            std::count_if(toasts.shown.cbegin(), toasts.shown.cend(), [](const Toast &toast) {
                return toast.title == "Nothing to capture there";
            });
        EXPECT_EQ(nothing, c.toasts);
        if (c.toasts) {
            EXPECT_EQ(toasts.shown.last().duration, 1.8);
        }
        model().library().setWholeBugs({});
    }
}

TEST_F(AnalysisRuns, FailuresAreRecordedRedacted)
{
    const QString githubToken = QStringLiteral("gho_16C7e42F292c6912E7710c838347Ae178B4a");
    const QString gitLabToken = QStringLiteral("plain-gitlab-secret-4471");
    KeychainStore::save(githubToken, KeychainStore::Key::githubToken);
    GitLabCredentials gitLab;
    gitLab.host = QStringLiteral("gitlab.example.com");
    gitLab.token = gitLabToken;
    TrackerCredentialStore().save(gitLab);
    const Project project = makeProject(QStringLiteral("Shop"));
    model().library().setProjects({project});

    struct Case
    {
        const char *name;
        const char *providerID;
        bool problem;
    };
    const Case cases[] = {
        {"agent", "agent", true},
        {"cloud provider", "openai", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model().fixableProblems().clearProblem(Key::aiProvider);
        model().analysis().setAnalysisAgentStatus(std::nullopt);
        providers.provider = std::make_shared<test::FakeProvider>(QString::fromUtf8(c.providerID));
        const BugCapture capture = clipCapture(1);
        test::LogCapture log;

        startRun(capture);
        provider().failAnalysis(0, QStringLiteral("token=") + gitLabToken +
                                       QStringLiteral(" rejected, also ") + githubToken);
        ASSERT_TRUE(test::waitFor([&] { return stateOf(capture.id) == State::failed; }));

        const BugCapture after = *readCapture(capture, session);
        const QString message = after.status.message();
        EXPECT_TRUE(message.startsWith(u"Unexpected response: token=")) << message.toStdString();
        EXPECT_FALSE(message.contains(gitLabToken));
        EXPECT_FALSE(message.contains(githubToken));
        EXPECT_EQ(after.analysis->error, message);
        EXPECT_EQ(after.analysis->finishedAt, clock.now());
        EXPECT_FALSE(log.contains(platform::LogLevel::Error, QStringLiteral("ai"),
                                  QRegularExpression(gitLabToken)));
        EXPECT_EQ(model().fixableProblems().problems().contains(Key::aiProvider), c.problem);
        if (c.problem) {
            const FixableProblem problem =
                model().fixableProblems().problems().value(Key::aiProvider);
            EXPECT_TRUE(problem.isAgentFailure());
            EXPECT_EQ(problem.message,
                      message + " Captures are still saved; fix it under AI analysis, then "
                                "Re-analyze.");
            EXPECT_EQ(problem.place, FixableProblem::Place(FixableProblem::ProjectPlace{
                                         ProjectSection::analysis, project.id}));
            EXPECT_EQ(model().analysis().analysisAgentStatus(), AgentStatus::failed(message));
        } else {
            EXPECT_FALSE(model().analysis().analysisAgentStatus().has_value());
        }
        model().library().setWholeBugs({});
    }
}

TEST_F(AnalysisRuns, ACancelledRunIsFailedWithoutAProblem)
{
    AppModel &m = model();
    const BugCapture capture = clipCapture(1);
    startRun(capture);
    provider().cancelAnalysis(0);
    ASSERT_TRUE(test::waitFor([&] { return stateOf(capture.id) == State::failed; }));
    EXPECT_FALSE(m.fixableProblems().problems().contains(Key::aiProvider));
    EXPECT_FALSE(m.analysis().analysisAgentStatus().has_value());
    ASSERT_TRUE(test::waitFor([&m] { return !m.analysis().analysisActiveBugID(); }));
}

TEST_F(AnalysisRuns, ACaptureThatCannotBeAnalysedFailsAndTheQueueMovesOn)
{
    AppModel &m = model();
    BugCapture noClip = addCapture(session, 1, BugStatus::queued());
    m.library().saveBug(noClip);
    BugCapture unsafe = clipCapture(2);
    unsafe.clip->fileName = QStringLiteral("../elsewhere.mp4");
    m.library().updateBug(unsafe);
    const BugCapture fine = clipCapture(3);

    m.analysis().queueAnalysis(noClip.id);
    m.analysis().queueAnalysis(unsafe.id);
    m.analysis().queueAnalysis(fine.id);
    ASSERT_TRUE(test::waitFor([&] { return provider().pendingAnalyses() == 1; }));

    EXPECT_EQ(m.library().bug(noClip.id)->status,
              BugStatus::failed(QStringLiteral("It has no recording, so it can't be analyzed.")));
    EXPECT_EQ(readCapture(unsafe, session)->status,
              BugStatus::failed(QStringLiteral(
                  "Its recording can't be found in the library, so it can't be analyzed.")));
    EXPECT_EQ(m.analysis().analysisActiveBugID(), fine.id);
}

TEST_F(AnalysisRuns, AConfirmedReportFollowsTheCapturesAction)
{
    struct Case
    {
        const char *name;
        std::optional<CaptureAction> action;
        std::optional<bool> issueThenFix;
        bool filedBefore;
        std::optional<bool> projectAutoFile;
        bool globalAutoFile;
        ReportOutcome outcome;
        // What starts: a filing (seen as its failure, no tracker being
        // connected) and a hand-off.
        bool files;
        bool handsOff;
    };
    using A = CaptureAction;
    const auto confirmed = ReportOutcome::confirmed;
    const Case cases[] = {
        {"save for later", A::saveForLater, {}, false, {}, true, confirmed, false, false},
        {"issue then fix", A::issue, true, false, {}, false, confirmed, true, false},
        {"issue then fix, filed", A::issue, true, true, {}, false, confirmed, false, true},
        {"issue", A::issue, false, false, {}, false, confirmed, true, false},
        {"issue, filed", A::issue, {}, true, {}, false, confirmed, false, false},
        {"fix", A::fix, {}, true, {}, false, confirmed, false, true},
        {"none, project files", {}, {}, false, true, false, confirmed, true, false},
        {"none, project doesn't", {}, {}, false, false, true, confirmed, false, false},
        {"none, global files", {}, {}, false, {}, true, confirmed, true, false},
        {"none, filed", {}, {}, true, {}, true, confirmed, false, false},
        {"issue, unclear", A::issue, {}, false, {}, true, ReportOutcome::unclear, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        toasts.shown.clear();
        AppModel &m = model();
        Project project = makeProject(QStringLiteral("Shop"));
        project.autoCreateIssues = c.projectAutoFile;
        m.library().setProjects({project});
        Session owned = session;
        owned.projectID = project.id;
        m.library().setSessions({owned});
        m.analysis().runAnalysesInModel();
        settings.setGithubAutoCreate(c.globalAutoFile);
        QSignalSpy handOffs(&m.analysisRuns(), &AnalysisRunController::handoffRequested);
        BugCapture capture = clipCapture(1);
        capture.action = c.action;
        capture.issueThenFix = c.issueThenFix;
        if (c.filedBefore)
            capture.issues = {IssueLink::create(QStringLiteral("github"), QStringLiteral("#4"),
                                                QUrl(QStringLiteral("https://github.com/o/r/4")))};
        m.library().updateBug(capture);

        startRun(capture);
        finishRun(provider().pendingAnalyses() - 1,
                  answer(report(QStringLiteral("Cart empties"), c.outcome)), capture.id);
        if (c.files) {
            ASSERT_TRUE(test::waitFor(
                [&m] { return m.fixableProblems().problems().contains(Key::github); }));
            const FixableProblem problem = m.fixableProblems().problems().value(Key::github);
            EXPECT_EQ(problem.title, "Issue not created");
            EXPECT_EQ(problem.message,
                      "Connect Linear, GitHub, GitLab or Jira under Issues first.");
        } else {
            QCoreApplication::processEvents();
            EXPECT_FALSE(m.fixableProblems().problems().contains(Key::github));
        }
        EXPECT_EQ(handOffs.size(), c.handsOff ? 1 : 0);
    }
}

TEST_F(AnalysisRuns, ReadinessFollowsTheProvidersCredentialOrTheAgentCheck)
{
    struct Case
    {
        const char *name;
        bool onboarded;
        const char *providerID;
        bool keyStored;
        bool agentPassed;
        bool ready;
    };
    const Case cases[] = {
        {"before onboarding", false, "openai", true, true, false},
        {"OpenAI with a key", true, "openai", true, false, true},
        {"OpenAI without", true, "openai", false, true, false},
        {"Gemini without", true, "gemini", false, true, false},
        {"agent checked", true, "agent", false, true, true},
        {"agent unchecked", true, "agent", false, false, false},
        {"unknown provider", true, "palm", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings.setHasCompletedOnboarding(c.onboarded);
        settings.setAiProviderID(QString::fromUtf8(c.providerID));
        if (c.keyStored)
            KeychainStore::save(QStringLiteral("sk-test-0123456789"),
                                KeychainStore::Key::openAIAPIKey);
        else
            KeychainStore::remove(KeychainStore::Key::openAIAPIKey);
        settleKeyring();
        model().analysis().setAnalysisAgentPreflightPassed(c.agentPassed);
        EXPECT_EQ(model().analysis().isAnalysisReady(), c.ready);
    }
}

TEST_F(AnalysisRuns, TheReviewBarCountsOnlyVisibleFinishedReportsNotYetShown)
{
    AppModel &m = model();
    const BugCapture shown = addCapture(session, 1);
    const BugCapture unseen = addCapture(session, 2);
    BugCapture hidden = addCapture(session, 3);
    hidden.report = report(QStringLiteral("Nothing to report"), ReportOutcome::noIssue);
    m.library().updateBug(hidden);
    addCapture(session, 4, BugStatus::queued());
    addCapture(session, 5, BugStatus::failed(QStringLiteral("no")));
    ModelNotchPort seen(m);
    NotchUIState ui;
    NotchReviewModel reviewBar(test::notchCollaborators(m, seen), ui, clock);
    EXPECT_EQ(reviewBar.unseenCount(), 2);

    seen.markSeen(shown.id);
    seen.markSeen(shown.id);
    EXPECT_EQ(reviewBar.unseenCount(), 1);
    EXPECT_EQ(m.notchSeenBugIDs(), QSet<QUuid>{shown.id});
    Q_UNUSED(unseen);
}

TEST_F(AnalysisRuns, RecheckingAfterSwitchingToACloudProviderRequeuesWaitingCaptures)
{
    AppModel &m = model();
    const std::shared_ptr<test::FakeProvider> cloud =
        std::make_shared<test::FakeProvider>(QStringLiteral("openai"));
    providers.provider = nullptr;
    const BugCapture waiting = clipCapture(1);
    m.analysis().queueAnalysis(waiting.id);
    ASSERT_EQ(stateOf(waiting.id), State::waitingForProvider);
    m.analysis().setAnalysisAgentStatus(AgentStatus::failed(QStringLiteral("gone")));

    settings.setAiProviderID(QStringLiteral("openai"));
    providers.provider = cloud;
    m.analysis().recheckAIProvider();

    EXPECT_FALSE(m.fixableProblems().problems().contains(Key::aiProvider));
    EXPECT_FALSE(m.analysis().analysisAgentStatus().has_value());
    EXPECT_EQ(stateOf(waiting.id), State::queued);
    ASSERT_TRUE(test::waitFor([&] { return cloud->pendingAnalyses() == 1; }));
}

// The quick window commits after the analysis may have read the capture: a
// note written meanwhile reaches a run of its own, and the toast says what
// happens to it.
TEST_F(AnalysisRuns, ANoteWrittenAfterTheAnalysisStartedIsAnalysedAgain)
{
    enum class When { queued, running, finished, edited };
    struct Case
    {
        const char *name;
        When when;
        CaptureAction action;
        QString note;
        QString subtitle;
        // The runs that saw the note, and those that did not.
        int runsWithNote;
        int runsWithout;
    };
    const QList<Case> cases{
        {"queued", When::queued, CaptureAction::issue, "Crash on save", "", 1, 0},
        {"running", When::running, CaptureAction::issue, "Crash on save",
         "Analyzing again with your note — keep testing", 1, 1},
        {"finished", When::finished, CaptureAction::issue, "Crash on save",
         "Analyzing again with your note — keep testing", 1, 1},
        {"report edited", When::edited, CaptureAction::issue, "Crash on save",
         "Analyzed before your note — Re-analyze to include it", 0, 1},
        {"saved for later, running", When::running, CaptureAction::saveForLater, "",
         "Kept in the library — its analysis had already started", 0, 1},
        {"saved for later with a note", When::finished, CaptureAction::saveForLater,
         "Crash on save", "Kept in the library — analyzing again with your note", 1, 1},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BugCapture capture = clipCapture(++number);
        const qsizetype first = provider().pendingAnalyses();
        auto state = model().marking().quickCaptureState(capture.id, capture.number, 30);
        state->setNote(c.note);
        state->setSelection({c.action, false});

        if (c.when == When::queued) {
            model().analysis().queueAnalysis(capture.id);
        } else {
            startRun(capture);
            if (c.when != When::running)
                finishRun(first, answer(report(QStringLiteral("Checkout fails"))), capture.id);
            if (c.when == When::edited) {
                BugCapture edited = *model().library().bug(capture.id);
                edited.reportEditedByUser = true;
                model().library().updateBug(edited);
            }
        }
        toasts.shown.clear();
        model().marking().commitQuickCapture(*state);
        ASSERT_FALSE(toasts.shown.isEmpty());
        if (!c.subtitle.isEmpty())
            EXPECT_EQ(toasts.shown.last().subtitle, c.subtitle);
        else
            EXPECT_TRUE(toasts.shown.last().subtitle->startsWith("Saving the last"));
        // The run that read the capture before the note ends; the next one
        // may start at once.
        if (c.when == When::running)
            provider().finishAnalysis(first, answer(report(QStringLiteral("Checkout fails"))));

        // Every run the capture gets, finished in turn.
        const int runs = c.runsWithNote + c.runsWithout;
        ASSERT_TRUE(test::waitFor([&] { return provider().pendingAnalyses() >= first + runs; }));
        int withNote = 0;
        for (qsizetype run = first; run < first + runs; ++run) {
            if (provider().analysisRequest(run).comment.contains("Crash on save"))
                ++withNote;
            if (run >= first + 1 || c.when == When::queued)
                finishRun(run, answer(report(QStringLiteral("Checkout fails"))), capture.id);
        }
        EXPECT_EQ(withNote, c.runsWithNote);
        QCoreApplication::processEvents();
        EXPECT_EQ(provider().pendingAnalyses(), first + runs) << "a run too many";
        EXPECT_FALSE(model().analysis().analysisActiveBugID());
    }
}

TEST_F(AnalysisRuns, DeletingACaptureCancelsItsRunAndTheQueueMovesOn)
{
    AppModel &m = model();
    const BugCapture running = clipCapture(1);
    const BugCapture waiting = clipCapture(2);
    const BugCapture next = clipCapture(3);
    startRun(running);
    m.analysis().queueAnalysis(waiting.id);
    m.analysis().queueAnalysis(next.id);
    const QString folder = *store->bugFolderPath(running, session);

    ASSERT_TRUE(m.library().deleteBug(waiting.id));
    EXPECT_EQ(m.analysis().analysisPending(), QList<QUuid>{next.id});
    EXPECT_FALSE(provider().analysisCancellation(0).isCancelled());

    ASSERT_TRUE(m.library().deleteBug(running.id));
    EXPECT_TRUE(provider().analysisCancellation(0).isCancelled());
    // Frames the run wrote after the folder went, then the provider stops at
    // its next cancellation point.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/frames")));
    provider().cancelAnalysis(0);
    ASSERT_TRUE(test::waitFor([&] { return provider().pendingAnalyses() == 2; }));
    EXPECT_EQ(m.analysis().analysisActiveBugID(), next.id);
    EXPECT_EQ(provider().analysisRequest(1).bugNumber, 3);
    EXPECT_FALSE(m.library().bug(running.id));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(AnalysisRuns, QuittingCancelsTheRunningAnalysisAndLeavesEveryCaptureResumable)
{
    AppModel &m = model();
    const BugCapture running = clipCapture(1);
    const BugCapture waiting = clipCapture(2);
    startRun(running);
    m.analysis().queueAnalysis(waiting.id);

    auto quit = m.prepareForQuit();
    EXPECT_TRUE(quit.isReady());
    EXPECT_TRUE(provider().analysisCancellation(0).isCancelled());
    provider().cancelAnalysis(0);
    ASSERT_TRUE(test::waitFor([&m] { return !m.analysis().analysisActiveBugID(); }));

    // Nothing else started, and both are taken up again at the next start.
    EXPECT_EQ(provider().pendingAnalyses(), 1);
    EXPECT_EQ(stateOf(running.id), State::analyzing);
    EXPECT_EQ(readCapture(running, session)->status, BugStatus::analyzing());
    EXPECT_EQ(stateOf(waiting.id), State::queued);
    EXPECT_EQ(readCapture(waiting, session)->status, BugStatus::queued());
}
