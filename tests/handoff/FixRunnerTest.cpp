#include "handoff/AmpInstallation.h"
#include "handoff/ClaudeFixRunner.h"
#include "handoff/LineProcessRunner.h"
#include "handoff/McpTestServer.h"
#include "platform/queue/OwnThreads.h"
#include "support/WaitFor.h"
#include "trackers/model/TrackerError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace tollix {

void PrintTo(const ClaudeFixRunner::Outcome &outcome, std::ostream *os)
{
    *os << (outcome.failed ? "failed(" : "finished(")
        << outcome.text.value_or("<none>").toStdString() << ")";
}

void PrintTo(const AmpOrbState &state, std::ostream *os)
{
    *os << static_cast<int>(state.kind) << "(" << state.url.toStdString() << ","
        << state.message.toStdString() << ")";
}

namespace {

const QString fakes = QStringLiteral(TOLLIX_HANDOFF_TEST_DIR "/fakes");

QMap<QString, QString> baseEnvironment()
{
    return {{"PATH", "/usr/bin:/bin"}};
}

TEST(FixRunnerTest, ClaudeCodeIsStartedWithThePlaybookAndTheServer)
{
    const QStringList arguments = ClaudeFixRunner::arguments("PROMPT", 8437, false);
    EXPECT_EQ(arguments.mid(0, 3), (QStringList{"-p", "PROMPT", "--append-system-prompt"}));
    EXPECT_EQ(arguments.mid(4),
              (QStringList{
                  "--mcp-config",
                  R"({"mcpServers":{"tollix":{"type":"http","url":"http://127.0.0.1:8437/mcp"}}})",
                  "--permission-mode", "acceptEdits", "--allowedTools", "mcp__tollix",
                  "--output-format", "json"}));
    EXPECT_TRUE(
        QJsonDocument::fromJson(ClaudeFixRunner::mcpConfiguration(8437).toUtf8()).isObject());
    EXPECT_EQ(ClaudeFixRunner::arguments("PROMPT", 8437, true).mid(0, 2),
              (QStringList{"-p", "--append-system-prompt"}));
}

TEST(FixRunnerTest, ClaudeCodeOutcomeFromItsOutput)
{
    using Outcome = ClaudeFixRunner::Outcome;
    const QString result = R"({"type":"result","is_error":false,"result":"All fixed"})";
    const QString failedResult = R"({"is_error":true,"result":"Could not find the file"})";
    struct Case
    {
        const char *name;
        QStringList output;
        QString lastError;
        std::optional<int> status;
        Outcome expected;
    };
    const QList<Case> cases{
        {"result after a banner", {"Hello", result}, {}, 0, Outcome::finished("All fixed")},
        {"nothing at all, status 0", {}, {}, 0, Outcome::finished(std::nullopt)},
        {"error result with status 0",
         {failedResult},
         {},
         0,
         Outcome::failure("Could not find the file")},
        {"result text wins over status 1", {result}, "boom", 1, Outcome::failure("All fixed")},
        {"last error line", {}, "second", 1, Outcome::failure("second")},
        {"only a status", {}, {}, 1, Outcome::failure("exit status 1")},
        {"no status", {}, {}, std::nullopt, Outcome::failure("it stopped")},
        {"a brace in a log line, status 0",
         {"log {x", result},
         {},
         0,
         Outcome::finished(std::nullopt)},
        {"a brace in a log line, status 2", {"log {x"}, "broken", 2, Outcome::failure("broken")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClaudeFixRunner::outcome(c.output, c.lastError, c.status), c.expected);
    }
}

// The fake tool checks how it was started and works the bug through the
// real server with curl.
TEST(FixRunnerTest, ClaudeCodeWorksTheBugThroughTheServer)
{
    test::McpTestServer mcp;
    QTemporaryDir project;
    const QString folder = QDir(project.path()).canonicalPath();
    ClaudeFixRunner runner(fakes + "/claude", std::make_shared<LineProcessRunner>(), [folder] {
        auto environment = baseEnvironment();
        environment.insert("EXPECTED_FOLDER", folder);
        return environment;
    });
    const ClaudeFixRunner::Request request{mcp.fixture.waiting.id, folder, mcp.port};
    auto running = platform::OwnThreads::run(
        u"com.tollix.test", [runner, request] { return runner.runBlocking(request, {}); });
    ASSERT_TRUE(test::waitFor([&] { return running.isFinished(); }));
    EXPECT_EQ(running.result(), ClaudeFixRunner::Outcome::finished("Fixed the cart total."));

    const auto handoff = mcp.captures.readBack(mcp.fixture.waiting.id)->handoff;
    ASSERT_TRUE(handoff.has_value());
    EXPECT_EQ(handoff->state, HandoffInfo::State::done);
    EXPECT_EQ(handoff->agent, "claude-code (started by Tollix)");
    EXPECT_EQ(handoff->branch, "fix/cart-total");
    EXPECT_EQ(handoff->notes, "Changed cart.js");
}

TEST(FixRunnerTest, ClaudeCodeFailuresBecomeMessages)
{
    QTemporaryDir project;
    const ClaudeFixRunner::Request request{QUuid::createUuid(), project.path(), 9};
    auto runner = std::make_shared<LineProcessRunner>();
    EXPECT_EQ(
        ClaudeFixRunner("/nonexistent/claude", runner, baseEnvironment).runBlocking(request, {}),
        ClaudeFixRunner::Outcome::failure("Claude Code couldn't be started: No such file "
                                          "or directory"));
    // The fake refuses the folder it was not told about.
    EXPECT_EQ(ClaudeFixRunner(fakes + "/claude", runner, baseEnvironment).runBlocking(request, {}),
              ClaudeFixRunner::Outcome::failure("fake claude: working folder " +
                                                QDir(project.path()).canonicalPath()));
    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_EQ(
        ClaudeFixRunner(fakes + "/claude", runner, baseEnvironment).runBlocking(request, cancelled),
        ClaudeFixRunner::Outcome::failure("Cancelled."));
}

TEST(FixRunnerTest, AmpArgumentsAndRepository)
{
    EXPECT_EQ(AmpOrbRunner::arguments("fix it", " acme/web\t", std::nullopt),
              (QStringList{"-ox", "fix it", "--project", "acme/web", "--stream-json"}));
    EXPECT_EQ(AmpOrbRunner::arguments("fix it", "acme/web", AmpOrbSize::xxxlarge),
              (QStringList{"-ox", "fix it", "--project", "acme/web", "--orb-size", "a1.3xlarge",
                           "--stream-json"}));
    for (const char *valid : {"acme/web", " acme/web ", "a.b/c-d"})
        EXPECT_NO_THROW(AmpOrbRunner::validateProject(valid)) << valid;
    for (const char *invalid : {"acme", "acme/", "/web", "acme//web", "a/b/c", "acme/my web", ""}) {
        try {
            AmpOrbRunner::validateProject(invalid);
            ADD_FAILURE() << invalid;
        } catch (const TrackerError &error) {
            EXPECT_EQ(error.description(), "Set the repository as org/repo.");
        }
    }
}

TEST(FixRunnerTest, AmpOutputRevealsThreadPullRequestAndErrors)
{
    const QString prompt = "See https://github.com/acme/web/pull/7 for the earlier attempt";
    struct Case
    {
        const char *name;
        QStringList lines;
        std::optional<QString> threadID;
        std::optional<QString> pullRequest;
        std::optional<QString> error;
    };
    const QList<Case> cases{
        {"thread from a known member", {R"({"session_id":"T-1a"})"}, "T-1a", {}, {}},
        {"member without the T- form", {R"({"thread_id":"abc"})"}, {}, {}, {}},
        {"thread inside a text",
         {R"({"m":["at https://ampcode.com/threads/T-9-z ok"]})"},
         "T-9-z",
         {},
         {}},
        {"thread on another host",
         {"http://ampcode.com/threads/T-1 https://evil.com/threads/T-2"},
         {},
         {},
         {}},
        {"pull request from the prompt is ignored",
         {"https://github.com/acme/web/pull/7"},
         {},
         {},
         {}},
        {"the last new pull request wins",
         {"https://github.com/acme/web/pull/8", R"({"x":"https://github.com/acme/web/pull/9"})"},
         {},
         "https://github.com/acme/web/pull/9",
         {}},
        {"not JSON after all",
         {R"({"broken https://github.com/a/b/pull/3)"},
         {},
         "https://github.com/a/b/pull/3",
         {}},
        {"error with an empty result",
         {R"({"type":"result","is_error":true,"result":"","error":"x"})"},
         {},
         {},
         "Amp reported an error"},
        {"error text from error",
         {R"({"type":"result","is_error":true,"error":"quota"})"},
         {},
         {},
         "quota"},
        {"error only when is_error is true",
         {R"({"type":"result","is_error":"true","error":"quota"})"},
         {},
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AmpOutputParser parser(prompt);
        for (const QString &line : c.lines)
            parser.consume(line);
        EXPECT_EQ(parser.threadID(), c.threadID);
        EXPECT_EQ(parser.pullRequestURL(), c.pullRequest);
        EXPECT_EQ(parser.reportedError(), c.error);
    }
}

struct FollowedRun
{
    QList<AmpOrbEvent> events;
    AmpOrbState final;
};

FollowedRun follow(const AmpOrbRunner &runner, const QString &prompt)
{
    FollowedRun followed;
    const auto run = runner.start(prompt, "acme/web", AmpOrbSize::small);
    QObject::connect(run.get(), &AmpOrbRun::event,
                     [&followed](const AmpOrbEvent &event) { followed.events.append(event); });
    auto final = run->finalState();
    EXPECT_TRUE(test::waitFor([&] { return final.isFinished(); }));
    followed.final = final.result();
    return followed;
}

AmpOrbRunner fakeAmp(const QString &mode, std::optional<QString> executable = fakes + "/amp")
{
    return AmpOrbRunner{[executable] { return executable; },
                        std::make_shared<LineProcessRunner>(),
                        [mode] {
                            auto environment = baseEnvironment();
                            environment.insert("FAKE_AMP", mode);
                            return environment;
                        },
                        {}};
}

TEST(FixRunnerTest, AmpRunFollowsThreadAndPullRequestToItsEnd)
{
    const FollowedRun run =
        follow(fakeAmp("success"), "Brief naming https://github.com/acme/web/pull/7");
    EXPECT_EQ(run.final, AmpOrbState::finished("https://github.com/acme/web/pull/42"));
    QList<AmpOrbEvent> important;
    for (const AmpOrbEvent &event : run.events)
        if (event.kind == AmpOrbEvent::Kind::state || event.kind == AmpOrbEvent::Kind::pullRequest)
            important.append(event);
    AmpOrbEvent pullRequest;
    pullRequest.kind = AmpOrbEvent::Kind::pullRequest;
    pullRequest.text = "https://github.com/acme/web/pull/42";
    EXPECT_EQ(
        important,
        (QList<AmpOrbEvent>{
            AmpOrbEvent::stateChange(AmpOrbState::starting()),
            AmpOrbEvent::stateChange(AmpOrbState::running("https://ampcode.com/threads/T-abc-123")),
            pullRequest,
            AmpOrbEvent::stateChange(run.final),
        }));
    EXPECT_EQ(run.events.size(), 8);
}

TEST(FixRunnerTest, AmpRunFailuresSayWhy)
{
    EXPECT_EQ(follow(fakeAmp("fail"), "brief").final,
              AmpOrbState::failed("amp exited with status 1: problem 3 problem 4 problem 5 "
                                  "problem 6 problem 7"));
    const FollowedRun missing = follow(fakeAmp("success", std::nullopt), "brief");
    EXPECT_EQ(missing.final, AmpOrbState::failed("The Amp CLI isn't installed on this computer."));
    EXPECT_EQ(missing.events, (QList<AmpOrbEvent>{AmpOrbEvent::stateChange(AmpOrbState::starting()),
                                                  AmpOrbEvent::stateChange(missing.final)}));
    EXPECT_EQ(follow(fakeAmp("success", "/nonexistent/amp"), "brief").final,
              AmpOrbState::failed("The Amp CLI couldn't be started: No such file or directory"));
    const FollowedRun tooLong = follow(fakeAmp("success"), QString(130 * 1024, u'x'));
    EXPECT_EQ(tooLong.final.kind, AmpOrbState::Kind::failed);
    EXPECT_TRUE(tooLong.final.message.contains("128 KiB")) << tooLong.final.message.toStdString();
}

// A replaced run is let go of at once: the thread that ends it holds the last
// reference, as the runner's does, and lets go right after posting the end.
// The deferred delete that follows may be carried out first; the end must
// arrive all the same.
TEST(FixRunnerTest, AnAmpRunNobodyHoldsStillReportsItsEnd)
{
    std::optional<AmpOrbState> ended;
    std::weak_ptr<AmpOrbRun> held;
    {
        std::shared_ptr<AmpOrbRun> run(new AmpOrbRun, [](AmpOrbRun *run) { run->deleteLater(); });
        QObject::connect(run.get(), &AmpOrbRun::finished,
                         [&ended](const AmpOrbState &state) { ended = state; });
        held = run;
        std::thread([run = std::move(run)]() mutable {
            run->setState(AmpOrbState::failed("Cancelled."));
            run->end();
            run.reset();
        }).join();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(test::waitFor([&] { return ended.has_value(); }));
    EXPECT_EQ(*ended, AmpOrbState::failed("Cancelled."));
    EXPECT_TRUE(test::waitFor([&] { return held.expired(); }));
}

TEST(FixRunnerTest, AmpInstallationIsFoundAndChecked)
{
    QTemporaryDir home, elsewhere;
    for (const QString &folder : {home.filePath(".amp/bin"), elsewhere.path()}) {
        QDir().mkpath(folder);
        QFile::copy(fakes + "/amp", folder + "/amp");
    }
    QDir().mkpath(home.filePath(".local/bin/amp")); // a folder named amp does not count
    EXPECT_EQ(AmpInstallation::locate(std::nullopt, {elsewhere.path()}, home.path()),
              home.filePath(".amp/bin/amp"));
    EXPECT_EQ(AmpInstallation::locate(QString("/configured/amp"), {elsewhere.path()}, home.path()),
              "/configured/amp");
    QTemporaryDir emptyHome;
    EXPECT_EQ(AmpInstallation::locate(std::nullopt, {elsewhere.path()}, emptyHome.path()),
              elsewhere.filePath("amp"));

    EXPECT_EQ(AmpInstallation::detectBlocking(fakeAmp("version")),
              (AmpInstallation{fakes + "/amp", "0.0.1-fake"}));
    auto failure = [](const AmpOrbRunner &runner) {
        try {
            AmpInstallation::detectBlocking(runner, "https://example.test/install.sh");
        } catch (const TrackerError &error) {
            return error.description();
        }
        return QString();
    };
    EXPECT_EQ(failure(fakeAmp("fail")), "The Amp CLI at " + fakes + "/amp doesn't run: problem 1");
    EXPECT_EQ(failure(fakeAmp("success", "/nonexistent/amp")),
              "The Amp CLI at /nonexistent/amp couldn't be started: No such file or directory");
    EXPECT_EQ(failure(fakeAmp("success", std::nullopt)),
              "The Amp CLI isn't installed on this computer. Install it with curl -fsSL "
              "https://example.test/install.sh | bash, then check again.");
}

} // namespace
} // namespace tollix
