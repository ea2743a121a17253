#include "AgentTestSupport.h"

#include "ai/ProcessRunner.h"
#include "model/CancellationError.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;
using ProcessRunner::Failure;
using ProcessRunner::Result;

namespace {

const QString shell = QStringLiteral("/bin/sh");

ProcessEnvironment appEnvironment()
{
    ProcessEnvironment environment;
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const QString &name : own.keys())
        environment.insert(name, own.value(name));
    return environment;
}

TaskOutcome<Result> runShell(const QString &script, double timeout = 30,
                             ProcessRunner::RunOptions options = {})
{
    return finish(ProcessRunner::run({shell, QStringLiteral("-c"), script}, std::nullopt,
                                     appEnvironment(), timeout, std::move(options)));
}

class ProcessRunnerGroups : public ::testing::Test
{
protected:
    QString pidFile() const { return m_folder.filePath(QStringLiteral("pid")); }
    // A script that records its process id (which names its group), starts
    // a helper that outlives it unless stopped, and then waits.
    QString waitingScript(const QString &before = {}) const
    {
        return before + QStringLiteral("echo $$ > '%1'; sleep 300 & sleep 300").arg(pidFile());
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST(ProcessRunner, EmptyCommandAndMissingExecutableAreLaunchFailures)
{
    const auto empty = finish(ProcessRunner::run({}, std::nullopt, {}, 5));
    ASSERT_TRUE(empty.errorAs<Failure>());
    EXPECT_EQ(empty.errorAs<Failure>()->kind(), Failure::Kind::launch);
    EXPECT_EQ(empty.errorAs<Failure>()->description(), QStringLiteral("Nothing to run"));

    const auto missing =
        finish(ProcessRunner::run({QStringLiteral("/nonexistent/tool")}, std::nullopt, {}, 5));
    ASSERT_TRUE(missing.errorAs<Failure>());
    EXPECT_EQ(missing.errorAs<Failure>()->kind(), Failure::Kind::launch);
    EXPECT_EQ(missing.errorAs<Failure>()->description(),
              QStringLiteral("No such file or directory"));
}

TEST(ProcessRunner, ReturnsTheStatusAndBothStreamsUntrimmed)
{
    const auto outcome = runShell(QStringLiteral("printf ' a\\n'; printf 'b ' >&2; exit 3"));
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(*outcome.value, (Result{3, QStringLiteral(" a\n"), QStringLiteral("b ")}));

    const auto signalled = runShell(QStringLiteral("kill -KILL $$"));
    ASSERT_TRUE(signalled.value);
    EXPECT_EQ(signalled.value->exitCode, 128 + 9);
}

TEST(ProcessRunner, GathersLargeOutputOnBothPipesAtOnce)
{
    const int size = 4 * 1024 * 1024;
    const auto outcome = runShell(QStringLiteral("(yes out | head -c %1) & (yes err | head -c %1 "
                                                 ">&2); wait")
                                      .arg(size));
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(outcome.value->standardOutput.size(), size);
    EXPECT_EQ(outcome.value->standardError.size(), size);
    EXPECT_TRUE(outcome.value->standardOutput.startsWith(QStringLiteral("out\nout\n")));
    EXPECT_TRUE(outcome.value->standardError.startsWith(QStringLiteral("err\nerr\n")));
}

TEST(ProcessRunner, DecodesInvalidUtf8WithReplacementCharacters)
{
    const auto outcome = runShell(QStringLiteral("printf 'a\\377b'; printf '\\303' >&2"));
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(outcome.value->standardOutput, QStringLiteral(u"a\uFFFDb"));
    EXPECT_EQ(outcome.value->standardError, QStringLiteral(u"\uFFFD"));
}

TEST(ProcessRunner, RunsWithTheGivenDirectoryEnvironmentAndInput)
{
    QTemporaryDir folder;
    const QString canonicalFolder = QDir(folder.path()).canonicalPath();
    const auto directory = finish(ProcessRunner::run({QStringLiteral("/bin/pwd")}, folder.path(),
                                                     {{"PATH", "/usr/bin:/bin"}}, 10));
    ASSERT_TRUE(directory.value);
    EXPECT_EQ(directory.value->standardOutput, canonicalFolder + u'\n');

    const ProcessEnvironment environment{{"PATH", "/usr/bin:/bin"}, {"ONLY", "a=b c"}};
    const auto listed =
        finish(ProcessRunner::run({QStringLiteral("/usr/bin/env")}, std::nullopt, environment, 10));
    ASSERT_TRUE(listed.value);
    EXPECT_EQ(listed.value->standardOutput, QStringLiteral("ONLY=a=b c\nPATH=/usr/bin:/bin\n"));

    // More than a pipe holds, so that writing and reading must interleave.
    const QByteArray input = QByteArray(300 * 1024, 'x') + "end";
    ProcessRunner::RunOptions options;
    options.standardInput = input;
    const auto echoed = finish(
        ProcessRunner::run({QStringLiteral("/bin/cat")}, std::nullopt, environment, 10, options));
    ASSERT_TRUE(echoed.value);
    EXPECT_EQ(echoed.value->standardOutput.toUtf8(), input);

    // A child that never reads its input must not break the app.
    const auto ignoring = runShell(QStringLiteral("exec 0<&-; echo ok"), 10, options);
    ASSERT_TRUE(ignoring.value);
    EXPECT_EQ(ignoring.value->standardOutput, QStringLiteral("ok\n"));
}

TEST(ProcessRunner, TimeOutTextsFollowTheLimit)
{
    const struct
    {
        double limit;
        const char *text;
    } cases[] = {
        {20, "The agent did not respond within 20 seconds."},
        {59.9, "The agent did not respond within 59 seconds."},
        {60, "The agent did not finish within 1 minutes."},
        {90, "The agent did not finish within 1 minutes."},
        {600, "The agent did not finish within 10 minutes."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Failure::timedOut(c.limit).description(), QString::fromUtf8(c.text)) << c.limit;
}

TEST_F(ProcessRunnerGroups, TimeOutStopsTheProcessAndEverythingItStarted)
{
    const auto outcome = runShell(waitingScript(), 0.3);
    ASSERT_TRUE(outcome.errorAs<Failure>());
    EXPECT_EQ(outcome.errorAs<Failure>()->kind(), Failure::Kind::timedOut);
    EXPECT_EQ(outcome.errorAs<Failure>()->limit(), 0.3);
    const auto group = waitForPidFile(pidFile());
    ASSERT_TRUE(group);
    EXPECT_FALSE(processGroupExists(*group));
}

TEST_F(ProcessRunnerGroups, ProcessThatIgnoresTerminationIsKilledAfterTheGrace)
{
    ProcessRunner::RunOptions options;
    options.terminationGrace = 0.2;
    const auto outcome = runShell(waitingScript(QStringLiteral("trap '' TERM; ")), 0.3, options);
    ASSERT_TRUE(outcome.errorAs<Failure>());
    EXPECT_EQ(outcome.errorAs<Failure>()->kind(), Failure::Kind::timedOut);
    const auto group = waitForPidFile(pidFile());
    ASSERT_TRUE(group);
    EXPECT_FALSE(processGroupExists(*group));
}

TEST_F(ProcessRunnerGroups, CancellingStopsTheProcess)
{
    ProcessRunner::RunOptions options;
    CancellationToken cancellation = options.cancellation;
    const auto outcome = start(ProcessRunner::run({shell, QStringLiteral("-c"), waitingScript()},
                                                  std::nullopt, appEnvironment(), 600, options));
    const auto group = waitForPidFile(pidFile());
    ASSERT_TRUE(group);
    EXPECT_FALSE(outcome->finished);
    cancellation.cancel();
    ASSERT_TRUE(waitFor([&] { return outcome->finished; }));
    EXPECT_TRUE(outcome->errorAs<CancellationError>());
    EXPECT_FALSE(processGroupExists(*group));
}

TEST_F(ProcessRunnerGroups, HelpersLeftBehindDoNotHoldUpTheResult)
{
    const auto outcome =
        runShell(QStringLiteral("echo $$ > '%1'; sleep 300 & echo done").arg(pidFile()));
    ASSERT_TRUE(outcome.value);
    EXPECT_EQ(*outcome.value, (Result{0, QStringLiteral("done\n"), {}}));
    const auto group = waitForPidFile(pidFile());
    ASSERT_TRUE(group);
    EXPECT_FALSE(processGroupExists(*group));
}
