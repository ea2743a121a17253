#include "AgentTestSupport.h"

#include "ai/AgentCLIScanner.h"
#include "ai/ProcessRunner.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace tollix;
using namespace tollix::test;
using namespace std::chrono_literals;
using platform::LogLevel;
namespace Scanner = tollix::AgentCLIScanner;

namespace tollix::AgentCLIScanner {

void PrintTo(const VersionProbe &probe, std::ostream *out)
{
    *out << (probe.succeeded ? "succeeded: " : "failed: ") << probe.text.toStdString();
}

} // namespace tollix::AgentCLIScanner

namespace {

class AgentCLIScannerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scanner::forgetShellEnvironment();
        m_savedLimits = Scanner::limits();
    }
    void TearDown() override
    {
        Scanner::setLimits(m_savedLimits);
        Scanner::forgetShellEnvironment();
    }

    // A stand-in for the user's shell: as a login shell it reports
    // loginPath, as an interactive one it prints interactiveOutput (printf
    // syntax). Every start is counted.
    void useShell(const QString &loginPath, const QString &interactiveOutput)
    {
        useShellScript(QStringLiteral("-lc) printf %s '%1' ;;\n"
                                      "-ilc) printf '%2' ;;\n")
                           .arg(loginPath, interactiveOutput));
    }
    void useShellScript(const QString &cases)
    {
        const QString script = QStringLiteral("echo started >> '%1'\ncase \"$1\" in\n%2esac\n")
                                   .arg(m_folder.filePath(QStringLiteral("starts")), cases);
        m_shell.emplace("SHELL", writeScript(m_folder.path(), QStringLiteral("shell"), script));
    }
    int shellStarts() const
    {
        return int(readFile(m_folder.filePath(QStringLiteral("starts"))).count('\n'));
    }
    void shortenWaits() { Scanner::setLimits({200ms, 200ms, 200ms, 100ms}); }
    QString folder(const QString &name) const
    {
        QDir(m_folder.path()).mkpath(name);
        return m_folder.filePath(name);
    }

    QTemporaryDir m_folder;
    std::optional<ScopedEnvironmentVariable> m_shell;
    Scanner::Limits m_savedLimits;
};

} // namespace

TEST_F(AgentCLIScannerTest, ShellIsTheUsersOwnWithAFallbackThatLinuxShips)
{
    {
        ScopedEnvironmentVariable shell("SHELL", QStringLiteral("/usr/bin/fish"));
        EXPECT_EQ(Scanner::shellProgram(), QStringLiteral("/usr/bin/fish"));
    }
    ScopedEnvironmentVariable noShell("SHELL", std::nullopt);
    const passwd *entry = getpwuid(getuid());
    const QString loginShell =
        entry && entry->pw_shell ? QString::fromLocal8Bit(entry->pw_shell) : QString();
    EXPECT_EQ(Scanner::shellProgram(),
              loginShell.isEmpty() ? QStringLiteral("/bin/sh") : loginShell);
}

TEST_F(AgentCLIScannerTest, SearchPathMergesLoginShellAppPathAndKnownFolders)
{
    useShell(QStringLiteral("/a::/b:/a"), {});
    EXPECT_EQ(Scanner::loginShellPath(),
              (QStringList{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/a")}));

    useShell(QStringLiteral("/x:/y"), {});
    ScopedEnvironmentVariable path("PATH", QStringLiteral("/usr/bin:/x:/usr/bin/"));
    QStringList expected{QStringLiteral("/x"), QStringLiteral("/y"), QStringLiteral("/usr/bin"),
                         QStringLiteral("/usr/bin/")};
    for (const QString &known : Scanner::knownDirectories())
        if (!expected.contains(known))
            expected.append(known);
    EXPECT_EQ(Scanner::searchPath(), expected);
    EXPECT_FALSE(Scanner::knownDirectories().contains(QStringLiteral("/opt/homebrew/bin")));
    EXPECT_TRUE(Scanner::knownDirectories().contains(QDir::homePath() + "/.local/bin"));
}

TEST_F(AgentCLIScannerTest, LoginShellFailuresLeaveTheOtherFolders)
{
    LogCapture log;
    m_shell.emplace("SHELL", QStringLiteral("/nonexistent/shell"));
    EXPECT_TRUE(Scanner::loginShellPath().isEmpty());
    EXPECT_TRUE(log.contains(LogLevel::Error, "app",
                             QStringLiteral("Could not run login shell for PATH: <private>")));

    shortenWaits();
    useShellScript(QStringLiteral("-lc) exec /bin/sleep 300 ;;\n"));
    ScopedEnvironmentVariable path("PATH", QStringLiteral("/only/app"));
    EXPECT_EQ(Scanner::searchPath().value(0), QStringLiteral("/only/app"));
    EXPECT_TRUE(log.contains(
        LogLevel::Error, "app",
        QStringLiteral("Login shell took too long to report PATH; using known directories only")));
}

TEST_F(AgentCLIScannerTest, InteractiveShellEnvironmentIsReadAfterTheMarkerOnce)
{
    useShell({}, QStringLiteral("Welcome back\\n__TOLLIX_ENVIRONMENT__A=1\\000B=x=y\\000"
                                "noequals\\000=empty\\000A=2\\000M=two\\nlines\\000"));
    const ProcessEnvironment expected{{"A", "2"}, {"B", "x=y"}, {"", "empty"}, {"M", "two\nlines"}};
    EXPECT_EQ(Scanner::shellEnvironment(), expected);
    EXPECT_EQ(Scanner::shellEnvironment(), expected);
    EXPECT_EQ(shellStarts(), 1);

    EXPECT_TRUE(Scanner::parseShellEnvironment(QByteArray("A=1\0B=2", 7)).isEmpty());
}

TEST_F(AgentCLIScannerTest, InteractiveShellThatNeverEndsGivesAnEmptyEnvironmentForGood)
{
    LogCapture log;
    shortenWaits();
    useShellScript(QStringLiteral("-ilc) exec /bin/sleep 300 ;;\n"));
    EXPECT_TRUE(Scanner::shellEnvironment().isEmpty());
    EXPECT_TRUE(log.contains(
        LogLevel::Error, "app",
        QStringLiteral("The interactive shell took too long to report its environment")));
    useShell({}, QStringLiteral("__TOLLIX_ENVIRONMENT__A=1\\000"));
    EXPECT_TRUE(Scanner::shellEnvironment().isEmpty());
    // The shell that hung may be stopped before it notes its start on a busy
    // machine; the empty answer above already shows the second shell never ran.
    EXPECT_LE(shellStarts(), 1);
}

TEST_F(AgentCLIScannerTest, ResolveFindsTheFirstExecutableFileCommandsFirst)
{
    const QString first = folder(QStringLiteral("first"));
    const QString second = folder(QStringLiteral("second"));
    const QString third = folder(QStringLiteral("third"));
    QDir(first).mkpath(QStringLiteral("claude"));
    QFile plain(QDir(second).filePath(QStringLiteral("claude")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString claude = writeScript(third, QStringLiteral("claude"), {});
    const QString kiro = writeScript(first, QStringLiteral("kiro"), {});
    const QString kiroCli = writeScript(third, QStringLiteral("kiro-cli"), {});
    const QString linked = QDir(second).filePath(QStringLiteral("codex"));
    ASSERT_TRUE(QFile::link(claude, linked));

    const QStringList folders{first, second, third};
    EXPECT_EQ(Scanner::resolve({QStringLiteral("claude")}, folders), claude);
    EXPECT_EQ(Scanner::resolve({QStringLiteral("kiro-cli"), QStringLiteral("kiro")}, folders),
              kiroCli);
    EXPECT_EQ(Scanner::resolve({QStringLiteral("codex")}, folders), linked);
    EXPECT_EQ(Scanner::resolve({QStringLiteral("amp")}, folders), std::nullopt);
    EXPECT_EQ(Scanner::resolve({QStringLiteral("kiro")}, {first + u'/'}), first + "/kiro");
    Q_UNUSED(kiro);

    const QList<AgentCLI> located = Scanner::locate(folders);
    ASSERT_EQ(located.size(), AgentCLI::catalog().size());
    EXPECT_EQ(located.at(1).path, claude);
    EXPECT_EQ(located.at(3).path, kiroCli);
    EXPECT_EQ(located.at(4).path, std::nullopt);
    EXPECT_EQ(located.at(1).version, std::nullopt);
}

TEST_F(AgentCLIScannerTest, VersionProbeReadsTheFirstLineOrTheProblem)
{
    const QString tools = folder(QStringLiteral("tools"));
    const struct
    {
        const char *body;
        Scanner::VersionProbe expected;
    } cases[] = {
        {"printf '  1.2.3 (build 7)\\nextra\\n'", {true, "1.2.3 (build 7)"}},
        {"exit 0", {true, "runs"}},
        {"echo 'error: bad flag' >&2; echo usage; exit 2", {false, "error: bad flag"}},
        {"printf 'usage\\n'; exit 2", {false, "usage"}},
        {"exit 2", {false, "exit 2"}},
        {"exec /bin/sleep 300", {false, "did not respond to --version"}},
        {"echo \"$1 $PATH\"", {true, "--version /p:/q"}},
    };
    int number = 0;
    for (const auto &c : cases) {
        const QString tool =
            writeScript(tools, QStringLiteral("tool%1").arg(++number), QString::fromUtf8(c.body));
        // Tools that answer get the full wait; only the one that hangs meets
        // a short one.
        const bool hangs = QByteArrayView(c.body).contains("sleep");
        if (hangs)
            shortenWaits();
        EXPECT_EQ(Scanner::probeVersion(tool, QStringList{"/p", "/q"}), c.expected) << c.body;
        if (hangs)
            Scanner::setLimits(m_savedLimits);
    }
    EXPECT_EQ(Scanner::probeVersion(QStringLiteral("/nonexistent/tool"), QStringList{}),
              (Scanner::VersionProbe{false, "can't launch: No such file or directory"}));
}

TEST_F(AgentCLIScannerTest, ScanReportsEveryCatalogueToolInOrder)
{
    const QString tools = folder(QStringLiteral("tools"));
    writeScript(tools, QStringLiteral("claude"), QStringLiteral("echo '2.0.14 (Claude Code)'"));
    writeScript(tools, QStringLiteral("codex"),
                QStringLiteral("echo 'broken install' >&2; exit 1"));
    useShell(tools, {});
    ScopedEnvironmentVariable home("HOME", folder(QStringLiteral("home")));

    const QList<AgentCLI> agents = Scanner::scan();
    ASSERT_EQ(agents.size(), AgentCLI::catalog().size());
    for (qsizetype i = 0; i < agents.size(); ++i)
        EXPECT_EQ(agents.at(i).id, AgentCLI::catalog().at(i).id);
    EXPECT_EQ(agents.at(1).path, tools + "/claude");
    EXPECT_EQ(agents.at(1).version, QStringLiteral("2.0.14 (Claude Code)"));
    EXPECT_EQ(agents.at(1).problem, std::nullopt);
    EXPECT_EQ(agents.at(2).version, std::nullopt);
    EXPECT_EQ(agents.at(2).problem, QStringLiteral("broken install"));
}

TEST_F(AgentCLIScannerTest, AgentEnvironmentAddsTheShellsVariablesAndTheSearchPath)
{
    useShell(QStringLiteral("/login/bin"),
             QStringLiteral("__TOLLIX_ENVIRONMENT__FROM_RC=yes\\000TERM=shell-term\\000"
                            "PATH=/shell/only\\000SHLVL=7\\000CLAUDECODE=1\\000"
                            "SHARED=shell\\000"));
    ScopedEnvironmentVariable term("TERM", QStringLiteral("app-term"));
    ScopedEnvironmentVariable shared("SHARED", QStringLiteral("app"));
    ScopedEnvironmentVariable nested("CLAUDECODE", QStringLiteral("1"));
    ScopedEnvironmentVariable shellLevel("SHLVL", std::nullopt);

    const ProcessEnvironment environment = ProcessRunner::environment();
    EXPECT_EQ(environment.value("FROM_RC"), QStringLiteral("yes"));
    EXPECT_EQ(environment.value("SHARED"), QStringLiteral("shell"));
    EXPECT_EQ(environment.value("TERM"), QStringLiteral("app-term"));
    EXPECT_FALSE(environment.contains("SHLVL"));
    EXPECT_FALSE(environment.contains("CLAUDECODE"));
    EXPECT_EQ(environment.value("PATH"), Scanner::searchPath().join(u':'));
    EXPECT_TRUE(environment.value("PATH").startsWith(QStringLiteral("/login/bin:")));
    EXPECT_EQ(environment.value("HOME"), qEnvironmentVariable("HOME"));
}
