// The hand-off controller on its own, over a library in a temporary folder:
// routing, the queue, the MCP server and the fix runs it starts.

#include "app/handoff/HandoffController.h"
#include "app/handoff/LibraryHandoffCaptures.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "handoff/MCPServer.h"
#include "handoff/McpTestServer.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "support/AppFakes.h"
#include "support/HandoffAgents.h"
#include "support/LibraryPeers.h"
#include "support/LibraryRecords.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/TemporaryLibrary.h"
#include "support/ToastRecorder.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

class Handoff : public ::testing::Test, protected test::HandoffAgents
{
protected:
    Handoff()
    {
        settings.setMcpEnabled(true);
        settings.setMcpPort(test::freeLoopbackPort());
        project = test::makeProject(QStringLiteral("Shop"), clock.now());
        project.workingDirectory = QFileInfo(folder.path()).canonicalFilePath();
        project.ampProject = QStringLiteral("acme/web");
        session =
            test::writeSession(store, QStringLiteral("Checkout"),
                               QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC), project.id);
        captures.setProjects({project});
        captures.setSessions({session});
        controller.setHandoffTools(tools());
    }

    HandoffController &handoff() { return controller; }

    // An analysed capture that found an issue, on disk and in the library.
    BugCapture analysed(qint64 number, std::optional<FixTarget> target = std::nullopt)
    {
        const BugCapture capture = test::writeAnalysedCapture(store, session, number, target);
        captures.addBug(capture);
        return capture;
    }

    void setProject(const Project &changed)
    {
        project = changed;
        captures.setProjects({project});
    }

    void listen()
    {
        handoff().startMCPServer();
        ASSERT_TRUE(test::waitFor([&] { return handoff().mcpListening(); }));
    }

    std::optional<FixableProblem> problem(Key key)
    {
        if (!problems.problems().contains(key))
            return std::nullopt;
        return problems.problems().value(key);
    }

    std::optional<Toast> toastTitled(const QString &title) const
    {
        for (const Toast &toast : toasts.shown)
            if (toast.title == title)
                return toast;
        return std::nullopt;
    }

    std::optional<BugCapture> readCapture(const BugCapture &capture, const Session &of) const
    {
        return test::readCapture(store, capture, of);
    }

    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::ManualClock clock;
    test::ManualTimers timers;
    test::ToastRecorder toasts;
    ProblemsController problems{settings, nullptr, nullptr, [](const FixableProblem::Place &) {}};
    CaptureLibrary captures{store, settings, problems, timers, clock};
    test::LibraryPeers peers{captures, problems, settings};
    Project project;
    Session session;
    InputEvent event;
    // Last, so that its runs and server go before what they use.
    HandoffController controller{captures, problems, peers.captureEvents(),
                                 settings, clock,    &toasts};
};

} // namespace

// --- The queue and the routing

TEST_F(Handoff, TheCapturesOwnTargetWinsOverTheProjectsAndOnlyTheQueueToasts)
{
    struct Case
    {
        const char *name;
        std::optional<FixTarget> captureTarget;
        std::optional<FixTarget> projectTarget;
        bool markedPending;
        // The title of the hand-off toast, or of the problem that shows the
        // road taken.
        QString toast;
        std::optional<QString> problemStart;
    };
    const QList<Case> cases{
        {"claude over amp",
         FixTarget::local("claude"),
         FixTarget::ampOrbs(),
         true,
         {},
         QStringLiteral("Turn on Tollix's MCP server")},
        {"project's amp",
         std::nullopt,
         FixTarget::ampOrbs(),
         false,
         {},
         QStringLiteral("Connect the amp CLI")},
        {"shell", FixTarget::shell(), std::nullopt, true,
         QStringLiteral("Bug #7 is ready for your agent"), std::nullopt},
        {"other case is another agent", FixTarget::local("Claude"), std::nullopt, true,
         QStringLiteral("Bug #7 is ready for your agent"), std::nullopt},
        {"nothing chosen", std::nullopt, std::nullopt, true,
         QStringLiteral("Bug #7 is ready for your agent"), std::nullopt},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        Project changed = project;
        changed.fixTarget = each.projectTarget;
        setProject(changed);
        toasts.shown.clear();
        problems.clearProblem(Key::fix);
        const BugCapture capture = analysed(7, each.captureTarget);

        handoff().startHandoff(capture.id);

        const auto stored = captures.bug(capture.id);
        EXPECT_EQ(stored->handoff.has_value(), each.markedPending);
        if (each.markedPending) {
            EXPECT_EQ(stored->handoff->state, HandoffInfo::State::pending);
            EXPECT_EQ(readCapture(capture, session)->handoff, stored->handoff);
        }
        EXPECT_EQ(toastTitled(QStringLiteral("Bug #7 is ready for your agent")).has_value(),
                  !each.toast.isEmpty());
        if (each.problemStart)
            EXPECT_TRUE(problem(Key::fix) &&
                        problem(Key::fix)->message.startsWith(*each.problemStart))
                << (problem(Key::fix) ? problem(Key::fix)->message.toStdString() : "none");
        else
            EXPECT_FALSE(problem(Key::fix));
    }
    const Toast toast = *toastTitled(QStringLiteral("Bug #7 is ready for your agent"));
    EXPECT_EQ(toast.subtitle, "It's in the handoff queue — your coding agent can pick it up");
    EXPECT_EQ(toast.duration, 2.5);
}

TEST_F(Handoff, HandingOnAgainQueuesTheCaptureAndKeepsWhatTheAgentReported)
{
    BugCapture capture = analysed(3, FixTarget::shell());
    capture.handoff = HandoffInfo{HandoffInfo::State::done,         QStringLiteral("codex"), {},
                                  QDateTime::currentDateTimeUtc(),  QStringLiteral("fix/a"), {},
                                  QStringLiteral("Changed cart.js")};
    captures.updateBug(capture);

    handoff().startHandoff(capture.id);

    const HandoffInfo record = *readCapture(capture, session)->handoff;
    EXPECT_EQ(record.state, HandoffInfo::State::pending);
    EXPECT_EQ(record.branch, "fix/a");
    EXPECT_EQ(record.notes, "Changed cart.js");
    EXPECT_EQ(record.agent, "codex");
    handoff().startHandoff(QUuid::createUuid()); // unknown: nothing happens
    EXPECT_EQ(handoff().handoffMarkdown(QUuid::createUuid()), std::nullopt);
}

TEST_F(Handoff, TheQueueListsAnalysedFindingsOldestFirstAndEverythingAnalysedOnRequest)
{
    const BugCapture later = analysed(5);
    BugCapture noIssue = analysed(2);
    noIssue.report->outcome = ReportOutcome::noIssue;
    captures.updateBug(noIssue);
    BugCapture claimed = analysed(3);
    claimed.handoff = HandoffInfo{HandoffInfo::State::claimed, {}, {}, {}, {}, {}, {}};
    captures.updateBug(claimed);
    BugCapture pending = analysed(4);
    pending.handoff = HandoffInfo{};
    captures.updateBug(pending);
    BugCapture queued = analysed(1);
    queued.status = BugStatus::queued();
    captures.updateBug(queued);
    // Made at the same instant as later: the stored order decides.
    BugCapture twin = analysed(6);
    twin.createdAt = later.createdAt;
    captures.updateBug(twin);

    auto numbers = [](const QList<CaptureSummary> &captures) {
        QList<qint64> list;
        for (const CaptureSummary &capture : captures)
            list.append(capture.number);
        return list;
    };
    EXPECT_EQ(numbers(handoff().pendingHandoffs(false)), (QList<qint64>{4, 5, 6}));
    EXPECT_EQ(numbers(handoff().pendingHandoffs(true)), (QList<qint64>{2, 3, 4, 5, 6}));
    const QString brief = *handoff().handoffMarkdown(later.id);
    EXPECT_TRUE(brief.startsWith("# Cart total ignores removed items")) << brief.toStdString();
}

// The brief lists the capture's input events, which are read on a worker
// thread first: answering on the main thread reads no timeline.
TEST_F(Handoff, AnAgentsBriefListsTheEventsReadBeforeIt)
{
    const BugCapture capture = analysed(5);
    const QString error = QStringLiteral("TypeError: total is undefined");
    event.kind = InputEventKind::consoleError;
    event.time = 1.5;
    event.text = error;
    store.saveEvents({event}, capture, session);
    LibraryHandoffCaptures briefs(captures, peers.captureEvents());

    EXPECT_FALSE(briefs.handoffMarkdown(capture.id)->contains(error));
    const QFuture<void> loaded = briefs.loadBrief(capture.id);
    ASSERT_TRUE(test::waitFor([&] { return loaded.isFinished(); }));
    EXPECT_TRUE(briefs.handoffMarkdown(capture.id)->contains(error))
        << briefs.handoffMarkdown(capture.id)->toStdString();
    EXPECT_FALSE(peers.captureEvents().eventCache().contains(capture.id))
        << "the brief's read is held for a view";
    EXPECT_TRUE(briefs.loadBrief(capture.id).isFinished()) << "read again";
}

// --- The MCP server

TEST_F(Handoff, TheServerStartsOnceAndOnlyWhenSwitchedOn)
{
    settings.setMcpEnabled(false);
    handoff().startMCPServer();
    EXPECT_EQ(handoff().mcpServer(), nullptr);

    settings.setMcpEnabled(true);
    listen();
    MCPServer *first = handoff().mcpServer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->port(), settings.mcpPort());
    handoff().startMCPServer();
    EXPECT_EQ(handoff().mcpServer(), first);

    handoff().stopMCPServer();
    EXPECT_EQ(handoff().mcpServer(), nullptr);
    EXPECT_FALSE(handoff().mcpListening());
    handoff().stopMCPServer(); // nothing to stop: still fine
    EXPECT_FALSE(handoff().mcpListening());
}

TEST_F(Handoff, APortAlreadyTakenIsTheMcpProblemUntilAnotherPortListens)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    settings.setMcpPort(taken.serverPort());

    test::LogCapture log;
    handoff().startMCPServer();

    ASSERT_TRUE(test::waitFor([&] { return problem(Key::mcp).has_value(); }));
    // The log never claims a listener that failed.
    for (const platform::LogEntry &entry : log.entries())
        EXPECT_FALSE(entry.message.contains("listening on")) << entry.message.toStdString();
    const FixableProblem failure = *problem(Key::mcp);
    EXPECT_EQ(failure.title, "Coding-agent server (MCP) didn't start");
    const QString port = QString::number(taken.serverPort());
    EXPECT_TRUE(failure.message.endsWith(QStringLiteral(" Port ") + port +
                                         " may be in use — pick another under Settings → "
                                         "Agent handoff."))
        << failure.message.toStdString();
    EXPECT_TRUE(failure.message.contains(QStringLiteral("127.0.0.1:") + port));
    EXPECT_EQ(failure.place, (FixableProblem::Place{FixableProblem::ProjectPlace{
                                 ProjectSection::handoff, std::nullopt}}));
    EXPECT_EQ(failure.symbol, "server.rack");
    EXPECT_FALSE(handoff().mcpListening());
    EXPECT_EQ(handoff().mcpServer(), nullptr);

    settings.setMcpPort(test::freeLoopbackPort());
    handoff().stopMCPServer();
    handoff().startMCPServer();
    ASSERT_TRUE(test::waitFor([&] { return handoff().mcpListening(); }));
    EXPECT_FALSE(problem(Key::mcp));
    EXPECT_TRUE(log.contains(platform::LogLevel::Info, "integrations",
                             QStringLiteral("MCP server listening on 127.0.0.1:") +
                                 QString::number(settings.mcpPort())));
}

// --- Claude Code runs

TEST_F(Handoff, AClaudeRunNeedsAFolderAndAListeningServer)
{
    const BugCapture capture = analysed(4);
    struct Case
    {
        const char *name;
        QString folder;
        bool withProject;
        bool serverOn;
        QString messageStart;
        ProjectSection section;
    };
    QTemporaryDir other;
    const QString file = other.filePath(QStringLiteral("a-file"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    const QString folderText = QStringLiteral("Choose the project folder under Fix so Claude Code "
                                              "knows which repository to work in. Bug #4 waits "
                                              "in the handoff queue.");
    const QList<Case> cases{
        {"blank folder", QStringLiteral(" \n\t "), true, true, folderText, ProjectSection::fix},
        {"a file", file, true, true, folderText, ProjectSection::fix},
        {"no project", folder.path(), false, true, folderText, ProjectSection::fix},
        {"server switched on but not listening", folder.path(), true, false,
         QStringLiteral("Turn on Tollix's MCP server under Agent handoff — Claude Code reads the "
                        "bug through it. Bug #4 waits in the handoff queue."),
         ProjectSection::handoff},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        if (each.serverOn && !handoff().mcpListening())
            listen();
        if (!each.serverOn)
            handoff().stopMCPServer();
        problems.clearProblem(Key::fix);
        Project changed = project;
        changed.workingDirectory = each.folder;

        handoff().startClaudeCodeFix(capture.id,
                                     each.withProject ? std::optional(changed) : std::nullopt);

        ASSERT_TRUE(problem(Key::fix));
        EXPECT_EQ(problem(Key::fix)->message, each.messageStart);
        EXPECT_EQ(problem(Key::fix)->title, "Fix didn't run");
        EXPECT_EQ(problem(Key::fix)->place,
                  (FixableProblem::Place{FixableProblem::ProjectPlace{
                      each.section, each.withProject ? std::optional(project.id) : std::nullopt}}));
        EXPECT_FALSE(handoff().hasClaudeCodeRun(capture.id));
    }
}

TEST_F(Handoff, ClaudeNotInstalledLeavesTheCaptureQueuedAndALaterStartTriesAgain)
{
    listen();
    claude = std::nullopt;
    const BugCapture capture = analysed(4, FixTarget::local("claude"));

    handoff().startHandoff(capture.id);

    ASSERT_TRUE(test::waitFor([&] { return !handoff().hasClaudeCodeRun(capture.id); }));
    EXPECT_EQ(problem(Key::fix)->message,
              "Claude Code isn't installed on this computer, so Tollix can't start the fix. "
              "Bug #4 waits in the handoff queue.");
    EXPECT_EQ(captures.bug(capture.id)->handoff->state, HandoffInfo::State::pending);
    EXPECT_FALSE(toastTitled(QStringLiteral("Claude Code is fixing bug #4")));
}

TEST_F(Handoff, ClaudeCodeClaimsAndResolvesTheCaptureThroughTheRealServer)
{
    listen();
    const BugCapture capture = analysed(4, FixTarget::local("claude"));

    handoff().startHandoff(capture.id);

    ASSERT_TRUE(test::waitFor(
        [&] {
            return !handoff().hasClaudeCodeRun(capture.id) ||
                   captures.bug(capture.id)->handoff->state == HandoffInfo::State::done;
        },
        std::chrono::seconds(30)));
    ASSERT_TRUE(test::waitFor([&] { return !handoff().hasClaudeCodeRun(capture.id); }));
    EXPECT_FALSE(problem(Key::fix)) << problem(Key::fix)->message.toStdString();
    const HandoffInfo record = *readCapture(capture, session)->handoff;
    EXPECT_EQ(record.state, HandoffInfo::State::done);
    EXPECT_EQ(record.agent, "claude-code (started by Tollix)");
    EXPECT_EQ(record.branch, "fix/cart-total");
    EXPECT_EQ(record.notes, "Changed cart.js");
    EXPECT_EQ(captures.bug(capture.id)->handoff, record);

    const Toast started = *toastTitled(QStringLiteral("Claude Code is fixing bug #4"));
    EXPECT_EQ(started.subtitle, QFileInfo(folder.path()).fileName());
    const Toast finished = *toastTitled(QStringLiteral("Claude Code finished bug #4"));
    EXPECT_EQ(finished.subtitle, "Fixed the cart total.");
    EXPECT_EQ(finished.duration, 4.0);
}

// --- Amp orb runs

TEST_F(Handoff, AnAmpRunNeedsTheToolAndARepository)
{
    const BugCapture capture = analysed(4);
    QCoro::waitFor(handoff().startAmpOrbFix(capture.id, project));
    EXPECT_EQ(problem(Key::fix)->message,
              "Connect the amp CLI under Fix to start fixes on an Orb.");
    EXPECT_EQ(captures.bug(capture.id)->handoff, std::nullopt);
    EXPECT_FALSE(handoff().hasAmpOrbRun(capture.id));

    settings.setAmpCLIPath(test::handoffFakes + "/amp");
    const QList<std::pair<QString, QString>> cases{
        {QString(),
         "Set the repository as org/repo. Set the project's AmpCode repository in its setup."},
        {QStringLiteral("owner/repo/extra"), "Set the repository as org/repo."},
    };
    for (const auto &[repository, message] : cases) {
        Project changed = project;
        changed.ampProject = repository;
        QCoro::waitFor(handoff().startAmpOrbFix(capture.id, changed));
        EXPECT_EQ(problem(Key::fix)->message, message);
        EXPECT_EQ(captures.bug(capture.id)->handoff, std::nullopt);
        EXPECT_FALSE(handoff().hasAmpOrbRun(capture.id));
    }
}

TEST_F(Handoff, AnAmpRunRecordsItsThreadAndPullRequestAndEndsDone)
{
    settings.setAmpCLIPath(test::handoffFakes + "/amp");
    setEnvironment(QStringLiteral("FAKE_AMP"), QStringLiteral("success"));
    Project changed = project;
    changed.fixTarget = FixTarget::ampOrbs();
    changed.ampOrbSize = QStringLiteral("a1.small");
    setProject(changed);
    const BugCapture capture = analysed(4);

    handoff().startHandoff(capture.id);

    // The run starts once the brief's events are read.
    ASSERT_TRUE(test::waitFor([&] { return captures.bug(capture.id)->handoff.has_value(); }));
    const HandoffInfo claimed = *captures.bug(capture.id)->handoff;
    EXPECT_EQ(claimed.state, HandoffInfo::State::claimed);
    EXPECT_EQ(claimed.agent, "amp-orbs");
    EXPECT_EQ(claimed.claimedAt, clock.now());
    const Toast started = *toastTitled(QStringLiteral("Fix started on an Orb"));
    EXPECT_EQ(started.subtitle, "acme/web");
    EXPECT_FALSE(toastTitled(QStringLiteral("Bug #4 is ready for your agent")));

    ASSERT_TRUE(test::waitFor([&] { return !handoff().hasAmpOrbRun(capture.id); },
                              std::chrono::seconds(30)));
    EXPECT_FALSE(problem(Key::fix)) << problem(Key::fix)->message.toStdString();
    const HandoffInfo record = *readCapture(capture, session)->handoff;
    EXPECT_EQ(record.state, HandoffInfo::State::done);
    EXPECT_EQ(record.notes, "https://ampcode.com/threads/T-abc-123");
    EXPECT_EQ(record.pullRequest, "https://github.com/acme/web/pull/42");
    EXPECT_TRUE(record.resolvedAt.has_value());
    const Toast finished = *toastTitled(QStringLiteral("Orb run finished"));
    EXPECT_EQ(finished.subtitle, "https://github.com/acme/web/pull/42");
}

TEST_F(Handoff, AFailedAmpRunPutsTheCaptureBackInTheQueue)
{
    settings.setAmpCLIPath(test::handoffFakes + "/amp");
    setEnvironment(QStringLiteral("FAKE_AMP"), QStringLiteral("fail"));
    const BugCapture capture = analysed(4);

    QCoro::waitFor(handoff().startAmpOrbFix(capture.id, project));
    ASSERT_TRUE(test::waitFor([&] { return !handoff().hasAmpOrbRun(capture.id); },
                              std::chrono::seconds(30)));

    EXPECT_EQ(readCapture(capture, session)->handoff, std::nullopt);
    ASSERT_EQ(handoff().pendingHandoffs(false).size(), 1);
    EXPECT_EQ(handoff().pendingHandoffs(false).first().id, capture.id);
    EXPECT_EQ(problem(Key::fix)->message,
              "The Orb run for Bug #4 failed: amp exited with status 1: problem 3 problem 4 "
              "problem 5 problem 6 problem 7");
}

TEST_F(Handoff, AReplacedAmpRunLeavesTheNewRunsRecordAlone)
{
    settings.setAmpCLIPath(test::handoffFakes + "/amp");
    setEnvironment(QStringLiteral("FAKE_AMP"), QStringLiteral("slow"));
    const BugCapture capture = analysed(4);
    QCoro::waitFor(handoff().startAmpOrbFix(capture.id, project));
    ASSERT_TRUE(test::waitFor(
        [&] {
            return captures.bug(capture.id)->handoff->notes ==
                   QStringLiteral("https://ampcode.com/threads/T-slow-1");
        },
        std::chrono::seconds(60)));

    setEnvironment(QStringLiteral("FAKE_AMP"), QStringLiteral("success"));
    QCoro::waitFor(handoff().startAmpOrbFix(capture.id, project));
    ASSERT_TRUE(test::waitFor([&] { return !handoff().hasAmpOrbRun(capture.id); },
                              std::chrono::seconds(30)));
    // The first run's end ("Cancelled.") has arrived too.
    ASSERT_TRUE(
        test::waitFor([&] { return handoff().fixTasksRunning() == 0; }, std::chrono::seconds(60)));

    EXPECT_FALSE(problem(Key::fix)) << problem(Key::fix)->message.toStdString();
    const HandoffInfo record = *readCapture(capture, session)->handoff;
    EXPECT_EQ(record.state, HandoffInfo::State::done);
    EXPECT_EQ(record.notes, "https://ampcode.com/threads/T-abc-123");
}
