#include "platform/process/ChildProcess.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <stop_token>
#include <thread>

using namespace tollix::platform;
using tollix::test::waitFor;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The process id a script wrote into path, once it is there.
std::optional<pid_t> pidIn(const QString &path)
{
    std::optional<pid_t> pid;
    waitFor([&] {
        bool ok = false;
        const int value = readFile(path).trimmed().toInt(&ok);
        if (ok && value > 0)
            pid = value;
        return pid.has_value();
    });
    return pid;
}

// Whether the process still runs; a zombie that nobody has reaped yet does
// not count.
bool isRunning(pid_t pid)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.isEmpty())
        return false;
    const qsizetype end = stat.lastIndexOf(')');
    return end >= 0 && stat.mid(end + 2, 1) != "Z";
}

ChildProcessOutcome runShell(const QString &script, std::chrono::milliseconds limit,
                             qsizetype outputLimit = ChildProcessRun().outputLimit)
{
    ChildProcessRun run;
    run.command = {QStringLiteral("/bin/sh"), QStringLiteral("-c"), script};
    run.limit = limit;
    run.terminationGrace = std::chrono::milliseconds(200);
    run.outputLimit = outputLimit;
    return runChildProcess(run);
}

class ChildProcessDescendants : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString file(const char *name) const { return m_folder.filePath(QString::fromUtf8(name)); }

    // A tool that starts a helper in a session of its own (out of reach of
    // its process group), records both process ids and then does `then`.
    QString escapingTool(const QString &then) const
    {
        return QStringLiteral("setsid /bin/sh -c 'echo $$ > \"%1\"; exec sleep 300' "
                              "</dev/null >/dev/null 2>&1 & echo $$ > '%2'; %3")
            .arg(file("helper"), file("tool"), then);
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST(ChildProcess, KeepsTheTailOfOutputBeyondTheLimit)
{
    const qsizetype limit = 1000;
    const struct
    {
        const char *what;
        QString script;
        QByteArray output;
        bool cut;
    } cases[] = {
        {"within the limit", QStringLiteral("printf %1").arg(QString(limit, u'a')),
         QByteArray(limit, 'a'), false},
        {"far beyond it, the end kept",
         QStringLiteral("yes 0123456789 | head -n 50000; printf END"),
         QByteArray("0123456789\n").repeated(100).right(limit - 3) + "END", true},
        // Two-byte characters and an odd cut: the half at the start goes.
        {"never half a character", QStringLiteral("yes é | head -n 10000 | tr -d '\\n'; printf x"),
         QString(499, QChar(0xE9)).toUtf8() + "x", true},
    };
    for (const auto &c : cases) {
        const auto outcome = runShell(c.script, std::chrono::minutes(2), limit);
        EXPECT_EQ(outcome.end, ChildProcessOutcome::End::exited) << c.what;
        EXPECT_EQ(outcome.standardOutput, c.output) << c.what;
        EXPECT_EQ(outcome.standardOutputCut, c.cut) << c.what;
    }

    const auto errors =
        runShell(QStringLiteral("yes e | head -c 5000 >&2"), std::chrono::minutes(2), limit);
    EXPECT_EQ(errors.standardError.size(), limit);
    EXPECT_TRUE(errors.standardErrorCut);
    EXPECT_FALSE(errors.standardOutputCut);
}

TEST(ChildProcess, ReportsTheToolsStatusAndLaunchFailures)
{
    EXPECT_EQ(runShell(QStringLiteral("exit 7"), std::chrono::minutes(2)).exitStatus, 7);
    EXPECT_EQ(runShell(QStringLiteral("kill -TERM $$"), std::chrono::minutes(2)).exitStatus,
              128 + SIGTERM);

    ChildProcessRun missing;
    missing.command = {QStringLiteral("/nonexistent/tool")};
    missing.limit = std::chrono::minutes(2);
    const auto notStarted = runChildProcess(missing);
    EXPECT_EQ(notStarted.end, ChildProcessOutcome::End::launchFailed);
    EXPECT_EQ(notStarted.launchError, QStringLiteral("No such file or directory"));

    ChildProcessRun elsewhere;
    elsewhere.command = {QStringLiteral("/bin/pwd")};
    elsewhere.workingDirectory = QStringLiteral("/nonexistent/folder");
    elsewhere.limit = std::chrono::minutes(2);
    EXPECT_EQ(runChildProcess(elsewhere).end, ChildProcessOutcome::End::launchFailed);
}

TEST_F(ChildProcessDescendants, NothingOutlivesARunThatEndsOrIsStopped)
{
    const struct
    {
        const char *what;
        QString then;
        ChildProcessOutcome::End end;
    } cases[] = {
        {"the tool exits", QStringLiteral("echo done"), ChildProcessOutcome::End::exited},
        {"the tool is stopped", QStringLiteral("exec sleep 300"),
         ChildProcessOutcome::End::stopped},
        {"the tool ignores the termination signal",
         QStringLiteral("trap '' TERM; sleep 300 & wait"), ChildProcessOutcome::End::stopped},
    };
    for (const auto &c : cases) {
        QFile::remove(file("tool"));
        QFile::remove(file("helper"));
        ChildProcessRun run;
        run.command = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                       QStringLiteral("%1; while [ ! -s '%2' ]; do sleep 0.01; done; %3")
                           .arg(escapingTool(QStringLiteral(":")), file("helper"), c.then)};
        run.limit = std::chrono::minutes(2);
        run.terminationGrace = std::chrono::milliseconds(200);
        std::stop_source stop;
        std::optional<ChildProcessOutcome> outcome;
        std::thread running([&] { outcome = runChildProcess(run, stop.get_token()); });
        const auto tool = pidIn(file("tool"));
        const auto helper = pidIn(file("helper"));
        if (c.end == ChildProcessOutcome::End::stopped)
            stop.request_stop();
        running.join();
        ASSERT_TRUE(tool && helper) << c.what;
        EXPECT_EQ(outcome->end, c.end) << c.what;
        EXPECT_TRUE(waitFor([&] { return !isRunning(*tool) && !isRunning(*helper); })) << c.what;
    }
}

TEST_F(ChildProcessDescendants, NothingOutlivesTheAppBeingKilled)
{
    QProcess starter;
    starter.start(QStringLiteral(TOLLIX_TEST_TOOL_STARTER),
                  {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                   escapingTool(QStringLiteral("exec sleep 300"))});
    ASSERT_TRUE(starter.waitForStarted());
    const auto tool = pidIn(file("tool"));
    const auto helper = pidIn(file("helper"));
    ASSERT_TRUE(tool && helper);
    EXPECT_TRUE(isRunning(*tool));
    EXPECT_TRUE(isRunning(*helper));

    ::kill(pid_t(starter.processId()), SIGKILL);
    EXPECT_TRUE(starter.waitForFinished());
    EXPECT_TRUE(waitFor([&] { return !isRunning(*tool); }));
    EXPECT_TRUE(waitFor([&] { return !isRunning(*helper); }));
}
