#include "handoff/LineProcessRunner.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace tollix {

void PrintTo(const ProcessOutput &item, std::ostream *os)
{
    static const char *kinds[] = {"out", "err", "exit"};
    *os << kinds[static_cast<int>(item.kind)] << "(" << item.line.toStdString() << ","
        << item.status << ")";
}

namespace {

using Items = QList<ProcessOutput>;

LineProcessRequest shell(const QString &script)
{
    return LineProcessRequest{"/bin/sh", {"-c", script}, {{"PATH", "/usr/bin:/bin"}}, {}, {}};
}

Items collect(const std::shared_ptr<ProcessStream> &stream)
{
    Items items;
    while (const auto item = stream->next())
        items.append(*item);
    return items;
}

// Short waits for children that ignore the request to stop; generous ones
// where the child stops by itself, however loaded the machine is.
const LineProcessRunner::Timing quick{std::chrono::milliseconds(300),
                                      std::chrono::milliseconds(300)};
const LineProcessRunner::Timing patient{std::chrono::milliseconds(300), std::chrono::seconds(20)};

TEST(LineProcessRunnerTest, SplitsOutputIntoLines)
{
    struct Case
    {
        const char *name;
        QString script;
        Items expected;
    };
    const QList<Case> cases{
        {"carriage return before the newline is dropped",
         R"(printf 'a\r\nb\n')",
         {ProcessOutput::output("a"), ProcessOutput::output("b"), ProcessOutput::exit(0)}},
        {"carriage return inside a line stays",
         R"(printf 'a\rb\n')",
         {ProcessOutput::output("a\rb"), ProcessOutput::exit(0)}},
        {"last line without a newline",
         "printf x",
         {ProcessOutput::output("x"), ProcessOutput::exit(0)}},
        {"empty lines",
         R"(printf '\n\n')",
         {ProcessOutput::output(""), ProcessOutput::output(""), ProcessOutput::exit(0)}},
        {"a character split across two writes",
         R"(printf 'caf\303'; sleep 0.05; printf '\251\n')",
         {ProcessOutput::output(QStringLiteral("café")), ProcessOutput::exit(0)}},
        {"invalid UTF-8 is replaced",
         R"(printf 'a\377b\n')",
         {ProcessOutput::output(QStringLiteral("a\uFFFDb")), ProcessOutput::exit(0)}},
        {"error lines",
         R"(echo one >&2; echo two >&2)",
         {ProcessOutput::error("one"), ProcessOutput::error("two"), ProcessOutput::exit(0)}},
        {"partial output before partial error",
         R"(printf o; printf e >&2)",
         {ProcessOutput::output("o"), ProcessOutput::error("e"), ProcessOutput::exit(0)}},
        {"exit status", "echo bye; exit 3", {ProcessOutput::output("bye"), ProcessOutput::exit(3)}},
        {"signal number", "kill -TERM $$", {ProcessOutput::exit(15)}},
        {"standard input is at its end",
         "cat; echo done",
         {ProcessOutput::output("done"), ProcessOutput::exit(0)}},
        {"only the given environment",
         R"(echo "${ONLY:-none}-${HOME:-none}")",
         {ProcessOutput::output("none-none"), ProcessOutput::exit(0)}},
    };
    LineProcessRunner runner;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collect(runner.start(shell(c.script))), c.expected);
    }
}

TEST(LineProcessRunnerTest, RunsInTheFolderWithItsInput)
{
    QTemporaryDir folder;
    LineProcessRequest request = shell("pwd; wc -c");
    request.workingDirectory = folder.path();
    request.standardInput = QByteArray(300 * 1024, 'p');
    request.environment.insert("ONLY", "x");
    LineProcessRunner runner;
    const Items items = collect(runner.start(request));
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(QDir(items[0].line).canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(items[1].line.trimmed(), "307200");
}

TEST(LineProcessRunnerTest, ChildrenInheritNoDescriptors)
{
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    LineProcessRunner runner;
    const Items items = collect(runner.start(shell(
        QStringLiteral("test -e /proc/self/fd/%1 && echo leaked || echo clean").arg(leaked))));
    ::close(leaked);
    EXPECT_EQ(items, (Items{ProcessOutput::output("clean"), ProcessOutput::exit(0)}));
}

TEST(LineProcessRunnerTest, ChildThatCannotStartFailsTheStream)
{
    LineProcessRunner runner;
    LineProcessRequest missing{"/nonexistent/tool", {}, {}, {}, {}};
    EXPECT_THROW(runner.start(missing)->next(), ProcessLaunchError);
    LineProcessRequest badFolder = shell("true");
    badFolder.workingDirectory = "/nonexistent/folder";
    EXPECT_THROW(runner.start(badFolder)->next(), ProcessLaunchError);
}

TEST(LineProcessRunnerTest, EndsSoonAfterTheExitWhenAHelperHoldsThePipe)
{
    LineProcessRunner runner(quick);
    EXPECT_EQ(collect(runner.start(shell("sleep 3 & echo started"))),
              (Items{ProcessOutput::output("started"), ProcessOutput::exit(0)}));
}

TEST(LineProcessRunnerTest, StoppingTerminatesTheChildAndItsHelpers)
{
    LineProcessRunner runner(patient);
    auto stream = runner.start(
        shell("trap 'echo stopping; exit 7' TERM; echo ready; while :; do sleep 1; done"));
    EXPECT_EQ(stream->next(), ProcessOutput::output("ready"));
    stream->stop();
    // The shell may also report its killed helper on standard error.
    Items items = collect(stream);
    items.removeIf(
        [](const ProcessOutput &item) { return item.kind == ProcessOutput::Kind::standardError; });
    EXPECT_EQ(items, (Items{ProcessOutput::output("stopping"), ProcessOutput::exit(7)}));
}

TEST(LineProcessRunnerTest, ChildIgnoringTheRequestIsKilledAfterTheGrace)
{
    LineProcessRunner runner(quick);
    auto stream = runner.start(shell("trap '' TERM; echo ready; while :; do sleep 1; done"));
    EXPECT_EQ(stream->next(), ProcessOutput::output("ready"));
    stream->stop();
    EXPECT_EQ(collect(stream), (Items{ProcessOutput::exit(9)}));
}

TEST(LineProcessRunnerTest, DroppingTheStreamStopsTheChild)
{
    QTemporaryDir folder;
    const QString marker = folder.filePath("stopped");
    LineProcessRunner runner(patient);
    {
        auto stream = runner.start(shell(
            QStringLiteral("trap 'touch %1; exit 0' TERM; echo ready; while :; do sleep 1; done")
                .arg(marker)));
        EXPECT_EQ(stream->next(), ProcessOutput::output("ready"));
    }
    EXPECT_TRUE(test::waitFor([&] { return QFile::exists(marker); }));
}

} // namespace
} // namespace tollix
