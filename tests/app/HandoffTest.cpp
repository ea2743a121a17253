#include "ModelFixture.h"
#include "handoff/FixtureCaptures.h"
#include "handoff/LineProcessRunner.h"
#include "handoff/MCPServer.h"
#include "handoff/McpTestServer.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

const QString fakes = QStringLiteral(TOLLIX_HANDOFF_TEST_DIR "/fakes");

BugReport confirmedReport()
{
    BugReport report;
    report.title = QStringLiteral("Cart total ignores removed items");
    report.summary = QStringLiteral("The total stays after removing an item.");
    report.outcome = ReportOutcome::confirmed;
    return report;
}

bool processExists(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

class Handoff : public test::ModelFixture
{
protected:
    Handoff()
    {
        settings.setMcpEnabled(true);
        settings.setMcpPort(test::freeLoopbackPort());
        project = makeProject(QStringLiteral("Shop"));
        project.workingDirectory = QFileInfo(folder.path()).canonicalFilePath();
        project.ampProject = QStringLiteral("acme/web");
        session = writeSession(QStringLiteral("Checkout"),
                               QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC), project.id);
        model().setProjects({project});
        model().setSessions({session});
        model().setHandoffTools(tools());
    }

    AppModel::HandoffTools tools()
    {
        AppModel::HandoffTools made;
        made.locateClaude = [this] { return claude; };
        made.agentEnvironment = [this] {
            std::lock_guard lock(environmentMutex);
            return environment;
        };
        made.processRunner = std::make_shared<LineProcessRunner>();
        return made;
    }

    void setEnvironment(const QString &name, const QString &value)
    {
        std::lock_guard lock(environmentMutex);
        environment.insert(name, value);
    }

    // An analysed capture that found an issue, on disk and in the model.
    BugCapture analysed(qint64 number, std::optional<FixTarget> target = std::nullopt)
    {
        BugCapture capture = writeCapture(session, number, BugStatus::analyzed());
        capture.report = confirmedReport();
        capture.fixTarget = target;
        store->saveBug(capture, session);
        QList<BugCapture> bugs = model().bugs();
        bugs.append(capture);
        model().setBugs(bugs);
        return capture;
    }

    void setProject(const Project &changed)
    {
        project = changed;
        model().setProjects({project});
    }

    void listen()
    {
        model().startMCPServer();
        ASSERT_TRUE(test::waitFor([&] { return model().mcpListening(); }));
    }

    std::optional<FixableProblem> problem(Key key)
    {
        if (!model().problems().contains(key))
            return std::nullopt;
        return model().problems().value(key);
    }

    QStringList toastTitles() const
    {
        QStringList titles;
        for (const Toast &toast : toasts.shown)
            titles.append(toast.title);
        return titles;
    }

    std::optional<Toast> toastTitled(const QString &title) const
    {
        for (const Toast &toast : toasts.shown)
            if (toast.title == title)
                return toast;
        return std::nullopt;
    }

    // A stand-in agent that notes its process id and waits to be stopped.
    QString waitingAgent()
    {
        const QString path = scripts.filePath(QStringLiteral("waiting-agent"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho $$ >> \"$PID_FILE\"\nexec sleep 300\n");
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        setEnvironment(QStringLiteral("PID_FILE"), scripts.filePath(QStringLiteral("pids")));
        return path;
    }

    QList<qint64> startedAgents() const
    {
        QFile file(scripts.filePath(QStringLiteral("pids")));
        QList<qint64> pids;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    pids.append(line.toLongLong());
        return pids;
    }

    QTemporaryDir folder;
    QTemporaryDir scripts;
    Project project;
    Session session;
    std::optional<QString> claude = fakes + QStringLiteral("/claude");
    std::mutex environmentMutex;
    QMap<QString, QString> environment{
        {QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")},
        {QStringLiteral("EXPECTED_FOLDER"), QFileInfo(folder.path()).canonicalFilePath()}};
};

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
        model().clearProblem(Key::fix);
        const BugCapture capture = analysed(7, each.captureTarget);

        model().startHandoff(capture.id);

        const auto stored = model().bug(capture.id);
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
    model().updateBug(capture);

    model().startHandoff(capture.id);

    const HandoffInfo record = *readCapture(capture, session)->handoff;
    EXPECT_EQ(record.state, HandoffInfo::State::pending);
    EXPECT_EQ(record.branch, "fix/a");
    EXPECT_EQ(record.notes, "Changed cart.js");
    EXPECT_EQ(record.agent, "codex");
    model().startHandoff(QUuid::createUuid()); // unknown: nothing happens
    EXPECT_EQ(model().handoffMarkdown(QUuid::createUuid()), std::nullopt);
}

TEST_F(Handoff, TheQueueListsAnalysedFindingsOldestFirstAndEverythingAnalysedOnRequest)
{
    const BugCapture later = analysed(5);
    BugCapture noIssue = analysed(2);
    noIssue.report->outcome = ReportOutcome::noIssue;
    model().updateBug(noIssue);
    BugCapture claimed = analysed(3);
    claimed.handoff = HandoffInfo{HandoffInfo::State::claimed, {}, {}, {}, {}, {}, {}};
    model().updateBug(claimed);
    BugCapture pending = analysed(4);
    pending.handoff = HandoffInfo{};
    model().updateBug(pending);
    BugCapture queued = analysed(1);
    queued.status = BugStatus::queued();
    model().updateBug(queued);
    // Made at the same instant as later: the stored order decides.
    BugCapture twin = analysed(6);
    twin.createdAt = later.createdAt;
    model().updateBug(twin);

    auto numbers = [](const QList<BugCapture> &captures) {
        QList<qint64> list;
        for (const BugCapture &capture : captures)
            list.append(capture.number);
        return list;
    };
    EXPECT_EQ(numbers(model().pendingHandoffs(false)), (QList<qint64>{4, 5, 6}));
    EXPECT_EQ(numbers(model().pendingHandoffs(true)), (QList<qint64>{2, 3, 4, 5, 6}));
    const QString brief = *model().handoffMarkdown(later.id);
    EXPECT_TRUE(brief.startsWith("# Cart total ignores removed items")) << brief.toStdString();
}

// --- The MCP server

TEST_F(Handoff, TheServerStartsOnceAndOnlyWhenSwitchedOn)
{
    settings.setMcpEnabled(false);
    model().startMCPServer();
    EXPECT_EQ(model().mcpServer(), nullptr);

    settings.setMcpEnabled(true);
    listen();
    MCPServer *first = model().mcpServer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->port(), settings.mcpPort());
    model().startMCPServer();
    EXPECT_EQ(model().mcpServer(), first);

    model().stopMCPServer();
    EXPECT_EQ(model().mcpServer(), nullptr);
    EXPECT_FALSE(model().mcpListening());
    model().stopMCPServer(); // nothing to stop: still fine
    EXPECT_FALSE(model().mcpListening());
}

TEST_F(Handoff, APortAlreadyTakenIsTheMcpProblemUntilAnotherPortListens)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    settings.setMcpPort(taken.serverPort());

    test::LogCapture log;
    model().startMCPServer();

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
    EXPECT_FALSE(model().mcpListening());
    EXPECT_EQ(model().mcpServer(), nullptr);

    settings.setMcpPort(test::freeLoopbackPort());
    model().stopMCPServer();
    model().startMCPServer();
    ASSERT_TRUE(test::waitFor([&] { return model().mcpListening(); }));
    EXPECT_FALSE(problem(Key::mcp));
    EXPECT_TRUE(log.contains(platform::LogLevel::Info, "integrations",
                             QStringLiteral("MCP server listening on 127.0.0.1:") +
                                 QString::number(settings.mcpPort())));
}

// --- Claude Code runs

// The server keeps read-only answers between changes of the model; each
// change shows in the next answer.
TEST_F(Handoff, EachChangeOfTheModelShowsInTheServersNextAnswer)
{
    listen();
    const int port = int(settings.mcpPort());
    auto call = [port](const QString &tool, const QJsonObject &arguments) {
        const QJsonObject request{
            {"jsonrpc", "2.0"},
            {"id", 1},
            {"method", "tools/call"},
            {"params", QJsonObject{{"name", tool}, {"arguments", arguments}}},
        };
        const QByteArray body = test::responseBody(
            test::rawExchange(port, {test::postRequest(port, QJsonDocument(request).toJson())}));
        const QString text = QJsonDocument::fromJson(body)
                                 .object()
                                 .value("result")
                                 .toObject()
                                 .value("content")
                                 .toArray()
                                 .first()
                                 .toObject()
                                 .value("text")
                                 .toString();
        return QJsonDocument::fromJson(text.toUtf8()).object();
    };
    auto queue = [&] {
        QList<qint64> numbers;
        for (const QJsonValue &each : call("list_pending_handoffs", {}).value("handoffs").toArray())
            numbers.append(each.toObject().value("number").toInteger());
        return numbers;
    };

    BugCapture first = analysed(1);
    EXPECT_EQ(queue(), QList<qint64>{1});
    EXPECT_EQ(queue(), QList<qint64>{1});
    const BugCapture second = analysed(2);
    EXPECT_EQ(queue(), (QList<qint64>{1, 2}));
    first.handoff = HandoffInfo{HandoffInfo::State::claimed, {}, {}, {}, {}, {}, {}};
    model().updateBug(first);
    EXPECT_EQ(queue(), QList<qint64>{2});

    const QJsonObject report{{"id", second.id.toString(QUuid::WithoutBraces)}};
    EXPECT_EQ(call("get_report", report).value("title"), "Cart total ignores removed items");
    BugCapture renamed = second;
    renamed.report->title = QStringLiteral("Coupon applies twice");
    model().updateBug(renamed);
    EXPECT_EQ(call("get_report", report).value("title"), "Coupon applies twice");

    // The clip's presence is checked on every answer: the file may be moved
    // away or put back outside the application.
    BugCapture clipped = writeCapture(session, 3, BugStatus::analyzed(), true);
    clipped.report = confirmedReport();
    QFile clip(*store->clipURL(clipped, session));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.close();
    QList<BugCapture> bugs = model().bugs();
    bugs.append(clipped);
    model().setBugs(bugs);
    const QJsonObject clipReport{{"id", clipped.id.toString(QUuid::WithoutBraces)}};
    ASSERT_TRUE(call("get_report", clipReport).value("has_full_clip").toBool());
    ASSERT_TRUE(QFile::remove(*store->clipURL(clipped, session)));
    model().setSessions({});
    EXPECT_FALSE(call("get_report", clipReport).contains("session"));
    model().setSessions({session});
    const QJsonObject reread = call("get_report", clipReport);
    EXPECT_EQ(reread.value("session"), "Checkout");
    EXPECT_FALSE(reread.value("has_full_clip").toBool());
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.close();
    EXPECT_TRUE(call("get_report", clipReport).value("has_full_clip").toBool());
    ASSERT_TRUE(QFile::rename(clip.fileName(), clip.fileName() + ".moved"));
    EXPECT_FALSE(call("get_report", clipReport).value("has_full_clip").toBool());
}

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
        if (each.serverOn && !model().mcpListening())
            listen();
        if (!each.serverOn)
            model().stopMCPServer();
        model().clearProblem(Key::fix);
        Project changed = project;
        changed.workingDirectory = each.folder;

        model().startClaudeCodeFix(capture.id,
                                   each.withProject ? std::optional(changed) : std::nullopt);

        ASSERT_TRUE(problem(Key::fix));
        EXPECT_EQ(problem(Key::fix)->message, each.messageStart);
        EXPECT_EQ(problem(Key::fix)->title, "Fix didn't run");
        EXPECT_EQ(problem(Key::fix)->place,
                  (FixableProblem::Place{FixableProblem::ProjectPlace{
                      each.section, each.withProject ? std::optional(project.id) : std::nullopt}}));
        EXPECT_FALSE(model().hasClaudeCodeRun(capture.id));
    }
}

TEST_F(Handoff, ClaudeNotInstalledLeavesTheCaptureQueuedAndALaterStartTriesAgain)
{
    listen();
    claude = std::nullopt;
    const BugCapture capture = analysed(4, FixTarget::local("claude"));

    model().startHandoff(capture.id);

    ASSERT_TRUE(test::waitFor([&] { return !model().hasClaudeCodeRun(capture.id); }));
    EXPECT_EQ(problem(Key::fix)->message,
              "Claude Code isn't installed on this computer, so Tollix can't start the fix. "
              "Bug #4 waits in the handoff queue.");
    EXPECT_EQ(model().bug(capture.id)->handoff->state, HandoffInfo::State::pending);
    EXPECT_FALSE(toastTitled(QStringLiteral("Claude Code is fixing bug #4")));
}

TEST_F(Handoff, ClaudeCodeClaimsAndResolvesTheCaptureThroughTheRealServer)
{
    listen();
    const BugCapture capture = analysed(4, FixTarget::local("claude"));

    model().startHandoff(capture.id);

    ASSERT_TRUE(test::waitFor(
        [&] {
            return !model().hasClaudeCodeRun(capture.id) ||
                   model().bug(capture.id)->handoff->state == HandoffInfo::State::done;
        },
        std::chrono::seconds(30)));
    ASSERT_TRUE(test::waitFor([&] { return !model().hasClaudeCodeRun(capture.id); }));
    EXPECT_FALSE(problem(Key::fix)) << problem(Key::fix)->message.toStdString();
    const HandoffInfo record = *readCapture(capture, session)->handoff;
    EXPECT_EQ(record.state, HandoffInfo::State::done);
    EXPECT_EQ(record.agent, "claude-code (started by Tollix)");
    EXPECT_EQ(record.branch, "fix/cart-total");
    EXPECT_EQ(record.notes, "Changed cart.js");
    EXPECT_EQ(model().bug(capture.id)->handoff, record);

    const Toast started = *toastTitled(QStringLiteral("Claude Code is fixing bug #4"));
    EXPECT_EQ(started.subtitle, QFileInfo(folder.path()).fileName());
    const Toast finished = *toastTitled(QStringLiteral("Claude Code finished bug #4"));
    EXPECT_EQ(finished.subtitle, "Fixed the cart total.");
    EXPECT_EQ(finished.duration, 4.0);
}

TEST_F(Handoff, ANewRunDeletingTheCaptureAndQuittingStopTheAgent)
{
    listen();
    claude = waitingAgent();
    const BugCapture capture = analysed(4, FixTarget::local("claude"));

    model().startHandoff(capture.id);
    ASSERT_TRUE(test::waitFor([&] { return startedAgents().size() == 1; }));
    model().startClaudeCodeFix(capture.id, project);
    ASSERT_TRUE(test::waitFor([&] { return startedAgents().size() == 2; }));
    const QList<qint64> agents = startedAgents();
    ASSERT_TRUE(test::waitFor([&] { return !processExists(agents[0]); }));
    EXPECT_TRUE(processExists(agents[1]));
    EXPECT_TRUE(model().hasClaudeCodeRun(capture.id));

    model().deleteBug(capture.id);
    EXPECT_FALSE(model().hasClaudeCodeRun(capture.id));
    ASSERT_TRUE(test::waitFor([&] { return !processExists(agents[1]); }));

    const BugCapture another = analysed(5, FixTarget::local("claude"));
    model().startHandoff(another.id);
    ASSERT_TRUE(test::waitFor([&] { return startedAgents().size() == 3; }));
    bool quitDone = false;
    [](AppModel *model, bool *done) -> QCoro::Task<void> {
        co_await model->prepareForQuit();
        *done = true;
    }(&model(), &quitDone);
    ASSERT_TRUE(test::waitFor([&] { return quitDone && !processExists(startedAgents()[2]); }));
    // Stopped on purpose: nothing to tell the user once the runs have ended.
    ASSERT_TRUE(test::waitFor([&] { return model().fixTasksRunning() == 0; }));
    EXPECT_FALSE(problem(Key::fix)) << problem(Key::fix)->message.toStdString();
}

// --- Amp orb runs

TEST_F(Handoff, AnAmpRunNeedsTheToolAndARepository)
{
    const BugCapture capture = analysed(4);
    model().startAmpOrbFix(capture.id, project);
    EXPECT_EQ(problem(Key::fix)->message,
              "Connect the amp CLI under Fix to start fixes on an Orb.");
    EXPECT_EQ(model().bug(capture.id)->handoff, std::nullopt);
    EXPECT_FALSE(model().hasAmpOrbRun(capture.id));

    settings.setAmpCLIPath(fakes + "/amp");
    const QList<std::pair<QString, QString>> cases{
        {QString(),
         "Set the repository as org/repo. Set the project's AmpCode repository in its setup."},
        {QStringLiteral("owner/repo/extra"), "Set the repository as org/repo."},
    };
    for (const auto &[repository, message] : cases) {
        Project changed = project;
        changed.ampProject = repository;
        model().startAmpOrbFix(capture.id, changed);
        EXPECT_EQ(problem(Key::fix)->message, message);
        EXPECT_EQ(model().bug(capture.id)->handoff, std::nullopt);
        EXPECT_FALSE(model().hasAmpOrbRun(capture.id));
    }
}

TEST_F(Handoff, AnAmpRunRecordsItsThreadAndPullRequestAndEndsDone)
{
    settings.setAmpCLIPath(fakes + "/amp");
    setEnvironment(QStringLiteral("FAKE_AMP"), QStringLiteral("success"));
    Project changed = project;
    changed.fixTarget = FixTarget::ampOrbs();
    changed.ampOrbSize = QStringLiteral("a1.small");
    setProject(changed);
    const BugCapture capture = analysed(4);

    model().startHandoff(capture.id);

    const HandoffInfo claimed = *model().bug(capture.id)->handoff;
    EXPECT_EQ(claimed.state, HandoffInfo::State::claimed);
    EXPECT_EQ(claimed.agent, "amp-orbs");
    EXPECT_EQ(claimed.claimedAt, clock.now());
    const Toast started = *toastTitled(QStringLiteral("Fix started on an Orb"));
    EXPECT_EQ(started.subtitle, "acme/web");
    EXPECT_FALSE(toastTitled(QStringLiteral("Bug #4 is ready for your agent")));

    ASSERT_TRUE(
        test::waitFor([&] { return !model().hasAmpOrbRun(capture.id); }, std::chrono::seconds(30)));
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
    settings.setAmpCLIPath(fakes + "/amp");
    setEnvironment(QStringLiteral("FAKE_AMP"), QStringLiteral("fail"));
    const BugCapture capture = analysed(4);

    model().startAmpOrbFix(capture.id, project);
    ASSERT_TRUE(
        test::waitFor([&] { return !model().hasAmpOrbRun(capture.id); }, std::chrono::seconds(30)));

    EXPECT_EQ(readCapture(capture, session)->handoff, std::nullopt);
    ASSERT_EQ(model().pendingHandoffs(false).size(), 1);
    EXPECT_EQ(model().pendingHandoffs(false).first().id, capture.id);
    EXPECT_EQ(problem(Key::fix)->message,
              "The Orb run for Bug #4 failed: amp exited with status 1: problem 3 problem 4 "
              "problem 5 problem 6 problem 7");
}

TEST_F(Handoff, AReplacedAmpRunLeavesTheNewRunsRecordAlone)
{
    settings.setAmpCLIPath(fakes + "/amp");
    setEnvironment(QStringLiteral("FAKE_AMP"), QStringLiteral("slow"));
    const BugCapture capture = analysed(4);
    model().startAmpOrbFix(capture.id, project);
    ASSERT_TRUE(test::waitFor(
        [&] {
            return model().bug(capture.id)->handoff->notes ==
                   QStringLiteral("https://ampcode.com/threads/T-slow-1");
        },
        std::chrono::seconds(60)));

    setEnvironment(QStringLiteral("FAKE_AMP"), QStringLiteral("success"));
    model().startAmpOrbFix(capture.id, project);
    ASSERT_TRUE(
        test::waitFor([&] { return !model().hasAmpOrbRun(capture.id); }, std::chrono::seconds(30)));
    // The first run's end ("Cancelled.") has arrived too.
    ASSERT_TRUE(
        test::waitFor([&] { return model().fixTasksRunning() == 0; }, std::chrono::seconds(60)));

    EXPECT_FALSE(problem(Key::fix)) << problem(Key::fix)->message.toStdString();
    const HandoffInfo record = *readCapture(capture, session)->handoff;
    EXPECT_EQ(record.state, HandoffInfo::State::done);
    EXPECT_EQ(record.notes, "https://ampcode.com/threads/T-abc-123");
}

// --- Agents over the SDK

// The official TypeScript client (installed by scripts/setup) works on the
// model over a library as an agent would.
TEST_F(Handoff, TheOfficialClientListsAndReadsTheModelsQueue)
{
    const QString node = QStandardPaths::findExecutable("node");
    const QString sdk = QStringLiteral(TOLLIX_NPM_MCP_DIR);
    ASSERT_FALSE(node.isEmpty()) << "node is missing: run scripts/setup";
    ASSERT_TRUE(QFileInfo::exists(sdk + "/node_modules/@modelcontextprotocol/sdk/package.json"))
        << "the MCP SDK is missing: run scripts/setup";

    test::HandoffLibrary fixture;
    const LibraryStore fixtureStore(fixture.library.root());
    resetModel();
    AppModel library(settings, fixtureStore, services(), false);
    ASSERT_EQ(library.bugs().size(), 6);
    library.startMCPServer();
    ASSERT_TRUE(test::waitFor([&] { return library.mcpListening(); }));

    const test::InteropRun run = test::runInteropClient(
        node, QStringLiteral(TOLLIX_HANDOFF_TEST_DIR "/sdk/interop.mjs"), sdk, settings.mcpPort());
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.items.last(), ProcessOutput::exit(0)) << run.errors.toStdString();

    const QJsonObject seen = QJsonDocument::fromJson(run.lastLine.toUtf8()).object();
    EXPECT_EQ(seen.value("tools").toArray(),
              (QJsonArray{"list_pending_handoffs", "get_report", "claim_task", "post_result"}));
    EXPECT_EQ(seen.value("pending").toArray(), (QJsonArray{1, 6}));
    EXPECT_EQ(seen.value("reportTitle").toString(), "Cart total ignores removed items");
    EXPECT_FALSE(seen.value("reportIsError").toBool());
}

} // namespace
