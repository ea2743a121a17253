#include "FakeAgentTools.h"

#include "ai/AIProviderError.h"
#include "ai/AgentCLIProvider.h"

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

// Tools that answer get all the time a loaded machine may need; only tools
// that hang meet a limit, short enough to keep the suite quick.
AgentCLIProvider::Limits limitsFor(bool toolHangs)
{
    AgentCLIProvider::Limits limits;
    limits.signInCheck = toolHangs ? 3.0 : 120.0;
    limits.connectionTest = toolHangs ? 3.0 : 120.0;
    limits.terminationGrace = 0.2;
    return limits;
}

class AgentSetupTest : public ::testing::Test
{
protected:
    AgentCLIProvider provider(const char *id, const QString &model = {})
    {
        return AgentCLIProvider(m_tools.install(id), model, limitsFor(false));
    }
    AgentCLIProvider hangingProvider(const char *id)
    {
        return AgentCLIProvider(m_tools.install(id), {}, limitsFor(true));
    }
    template<class T> static QString missingCredentials(const TaskOutcome<T> &outcome)
    {
        const auto error = outcome.template errorAs<AIProviderError>();
        if (!error || error->kind() != AIProviderError::Kind::missingCredentials)
            return QStringLiteral("<not a missing-credentials error>");
        return error->description();
    }

    FakeAgentTools m_tools;
};

ProcessRunner::Result result(int status, const QString &output, const QString &errors = {})
{
    return {status, output, errors};
}

} // namespace

TEST(AgentCLIProvider, DescribesItselfByToolVersionAndModel)
{
    AgentCLI claude = *AgentCLI::find(u"claude");
    EXPECT_EQ(AgentCLIProvider(claude, {}).modelLabel(), QStringLiteral("Claude Code"));
    claude.version = QStringLiteral("1.0");
    const AgentCLIProvider provider(claude, QStringLiteral("opus"));
    EXPECT_EQ(provider.modelLabel(), QStringLiteral(u"Claude Code 1.0 \u00B7 opus"));
    EXPECT_EQ(provider.displayName(), QStringLiteral("Claude Code on this computer"));
    EXPECT_EQ(provider.id(), QStringLiteral("agent"));
    EXPECT_EQ(provider.capabilities(), (AIProviderCapabilities{false, 12}));
    EXPECT_EQ(provider.timeout(), 600);
    EXPECT_FALSE(finish(provider.preflight()).error);
}

TEST(AgentCLIProvider, SignInVerdicts)
{
    const AgentCLI claude = *AgentCLI::find(u"claude");
    const AgentCLI codex = *AgentCLI::find(u"codex");
    const QString claudeNotSignedIn = QStringLiteral(
        "Claude Code is not signed in. In a terminal, run `claude auth login`, then check again.");
    const QString claudeUnverified = QStringLiteral(
        "Tollix couldn't verify that Claude Code is signed in. In a terminal, run `claude auth "
        "status`; if needed, run `claude auth login`, then check again.");
    const QString codexNotSignedIn = QStringLiteral(
        "Codex is not signed in. In a terminal, run `codex login`, then check again.");
    const auto codexUnverified = [](const QString &detail) {
        return QStringLiteral("Tollix couldn't verify the Codex login: ") + detail +
               QStringLiteral(". In a terminal, run `codex login status`; if needed, run `codex "
                              "login`, then check again.");
    };
    const struct
    {
        const AgentCLI &agent;
        ProcessRunner::Result check;
        std::optional<QString> problem;
    } cases[] = {
        {claude, result(0, R"({"loggedIn":true,"authMethod":"claude.ai"})"), std::nullopt},
        {claude, result(0, R"({"loggedIn":false})"), claudeNotSignedIn},
        {claude, result(1, R"({"loggedIn":true})"), std::nullopt},
        {claude, result(0, "\x1b[1mNot Logged In\x1b[0m"), claudeNotSignedIn},
        {claude, result(2, "", "crashed"), claudeNotSignedIn},
        {claude, result(0, "All good"), claudeUnverified},
        {claude, result(0, R"({"loggedIn":"yes"})"), claudeUnverified},
        {codex, result(0, "Logged in using ChatGPT\n"), std::nullopt},
        {codex, result(0, "", "Logged in using an API key"), std::nullopt},
        {codex,
         result(0,
                "API key configured - ***\nAuthentication is checked when you send a request.\n"),
         std::nullopt},
        {codex, result(1, "API key configured"), codexUnverified("API key configured")},
        {codex, result(1, "Not logged in"), codexNotSignedIn},
        {codex, result(0, "Not logged in"), codexNotSignedIn},
        {codex, result(1, "boom"), codexUnverified("boom")},
        {codex, result(1, "Logged in using ChatGPT"), codexUnverified("Logged in using ChatGPT")},
        {codex, result(1, ""), codexUnverified("login status failed")},
        {codex, result(1, QString(400, u'z')), codexUnverified(QString(300, u'z'))},
        {*AgentCLI::find(u"opencode"), result(1, "Not logged in"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AgentCLIProvider::signInProblem(c.agent, c.check), c.problem)
            << c.check.standardOutput.toStdString();
}

TEST(AgentCLIProvider, OpenCodeModelListKeepsProviderModelLines)
{
    EXPECT_EQ(AgentCLIProvider::parseModelList(
                  "\x1b[32manthropic/claude-sonnet-4\x1b[0m\nAvailable models:\n  openai/gpt-5 \n"
                  "a/b c\n\nopenai/gpt-5\nplain\n"),
              (QStringList{"anthropic/claude-sonnet-4", "openai/gpt-5", "openai/gpt-5"}));
    EXPECT_TRUE(AgentCLIProvider::parseModelList("No providers configured.\n").isEmpty());
}

TEST(AgentCLIProvider, OpenCodeNeedsACredentialOrAModelOfAnotherProvider)
{
    const QStringList freeModels{"opencode/big-pickle", "opencode/glm-free"};
    const QString none = "\x1b[0m\n┌  Credentials \x1b[90m~/.local/share/opencode/auth.json\n│\n"
                         "└  0 credentials\n";
    const struct
    {
        ProcessRunner::Result credentials;
        QStringList models;
        bool hasProvider;
    } cases[] = {
        {result(0, none), freeModels, false},
        {result(0, none), {}, false},
        {result(0, none), freeModels + QStringList{"ollama/llama3"}, true},
        {result(0, QString(none).replace("0 credentials", "1 credentials")), freeModels, true},
        {result(0, none + "\n┌  Environment\n│\n●  Anthropic ANTHROPIC_API_KEY\n│\n"
                          "└  1 environment variable\n"),
         freeModels, true},
        // A failed listing proves nothing, whatever it printed.
        {result(1, "2 credentials"), freeModels, false},
        {result(1, "", "unknown command"), {"anthropic/claude-sonnet-4"}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AgentCLIProvider::openCodeHasProvider(c.credentials, c.models), c.hasProvider)
            << c.credentials.standardOutput.toStdString() << c.models.join(' ').toStdString();
}

TEST_F(AgentSetupTest, SetupCheckNamesWhatIsMissing)
{
    AgentCLI absent = *AgentCLI::find(u"claude");
    EXPECT_EQ(missingCredentials(finish(AgentCLIProvider(absent, {}).checkSetup())),
              QStringLiteral("Claude Code isn't installed on this computer."));

    m_tools.setVersion("codex", "", 2, "error: cannot find node\n");
    EXPECT_EQ(missingCredentials(finish(provider("codex").checkSetup())),
              QStringLiteral("Codex is installed but can't run: error: cannot find node"));
    EXPECT_FALSE(m_tools.signInChecked("codex"));

    m_tools.setVersion("amp", "amp 0.3\n");
    EXPECT_EQ(missingCredentials(finish(provider("amp").checkSetup())),
              QStringLiteral("Tollix doesn't know how to run Amp CLI without a terminal yet."));
    EXPECT_FALSE(m_tools.signInChecked("amp"));

    m_tools.setSignIn("claude", R"({"loggedIn":false})");
    EXPECT_EQ(missingCredentials(finish(provider("claude").checkSetup())),
              QStringLiteral("Claude Code is not signed in. In a terminal, run `claude auth "
                             "login`, then check again."));

    const QString noProvider =
        QStringLiteral("OpenCode has no AI provider configured, so it can't answer anything. In a "
                       "terminal run `opencode auth login` and connect a provider, then come back "
                       "here.");
    m_tools.setModels("opencode", "Available models:\n");
    EXPECT_EQ(missingCredentials(finish(provider("opencode").checkSetup())), noProvider);
    // A fresh install lists free models without any credential.
    m_tools.setModels("opencode", "opencode/big-pickle\nopencode/glm-free\n");
    m_tools.setCredentials("opencode", "└  0 credentials\n");
    EXPECT_EQ(missingCredentials(finish(provider("opencode").checkSetup())), noProvider);
    EXPECT_TRUE(m_tools.credentialsListed("opencode"));
    EXPECT_FALSE(m_tools.ran("opencode"));
}

TEST_F(AgentSetupTest, SetupCheckReportsTheVersionOfAUsableTool)
{
    m_tools.setVersion("claude", "2.0.14 (Claude Code)\n");
    m_tools.setSignIn("claude", R"({"loggedIn":true})");
    EXPECT_EQ(finish(provider("claude").checkSetup()).value,
              QStringLiteral("Claude Code 2.0.14 (Claude Code) is installed and signed in."));
    EXPECT_TRUE(m_tools.signInChecked("claude"));

    m_tools.setVersion("codex", "codex-cli 0.46.0\n");
    m_tools.setSignIn("codex", "Logged in using ChatGPT\n");
    EXPECT_EQ(finish(provider("codex").checkSetup()).value,
              QStringLiteral("Codex codex-cli 0.46.0 is installed and signed in."));

    m_tools.setVersion("opencode", "1.0.2\n");
    m_tools.setModels("opencode", "\x1b[1manthropic/claude-sonnet-4\x1b[0m\n");
    EXPECT_EQ(finish(provider("opencode").checkSetup()).value,
              QStringLiteral("OpenCode 1.0.2 has a configured AI provider."));
    m_tools.setModels("opencode", "opencode/big-pickle\n");
    m_tools.setCredentials("opencode", "\x1b[0m└  1 credentials\n");
    EXPECT_EQ(finish(provider("opencode").checkSetup()).value,
              QStringLiteral("OpenCode 1.0.2 has a configured AI provider."));
}

TEST_F(AgentSetupTest, SignInCheckThatHangsTimesOut)
{
    m_tools.setSignInHangs("codex");
    const auto outcome = finish(hangingProvider("codex").checkSetup());
    ASSERT_TRUE(outcome.errorAs<ProcessRunner::Failure>());
    EXPECT_EQ(outcome.errorAs<ProcessRunner::Failure>()->kind(),
              ProcessRunner::Failure::Kind::timedOut);
}

TEST_F(AgentSetupTest, ModelsAreFixedForClaudeAndCodexAndAskedOfOpenCode)
{
    EXPECT_EQ(finish(provider("claude").listModels()).value,
              (QStringList{"opus", "sonnet", "haiku"}));
    EXPECT_EQ(finish(provider("codex").listModels()).value, (QStringList{"gpt-5-codex", "gpt-5"}));
    EXPECT_EQ(finish(provider("amp").listModels()).value, QStringList{});
    m_tools.setModels("opencode", "openai/gpt-5\nanthropic/claude-opus-4\n");
    EXPECT_EQ(finish(provider("opencode").listModels()).value,
              (QStringList{"openai/gpt-5", "anthropic/claude-opus-4"}));
    EXPECT_EQ(finish(AgentCLIProvider(*AgentCLI::find(u"opencode"), {}).listModels()).value,
              QStringList{});
}

TEST_F(AgentSetupTest, ConnectionTestRunsATinyPromptInAScratchFolder)
{
    m_tools.setSignIn("claude", R"({"loggedIn":true})");
    m_tools.setReply("claude", R"({"type":"result","modelUsage":{"b-model":{},"a-model":{}}})");
    EXPECT_EQ(finish(provider("claude", "opus").testConnection()).value,
              QStringLiteral("Claude Code answered using a-model, b-model."));
    const QStringList arguments = m_tools.arguments("claude");
    ASSERT_GE(arguments.size(), 8);
    EXPECT_EQ(m_tools.standardInput("claude"), "Reply with ok=true and nothing else.");
    EXPECT_EQ(arguments.at(4),
              QStringLiteral(R"({"type":"object","properties":{"ok":{"type":"boolean"}},)"
                             R"("required":["ok"]})"));
    EXPECT_TRUE(m_tools.workingFolder("claude").contains(QStringLiteral("/tollix-agent-test-")));
    EXPECT_EQ(arguments.mid(arguments.size() - 4, 2),
              (QStringList{"--add-dir", m_tools.workingFolder("claude")}));

    m_tools.setReply("claude", R"({"type":"result","is_error":false})");
    EXPECT_EQ(finish(provider("claude").testConnection()).value,
              QStringLiteral("Claude Code answered."));
    m_tools.setSignIn("codex", "Logged in using ChatGPT\n");
    m_tools.setReply("codex", "ok=true\n");
    EXPECT_EQ(finish(provider("codex").testConnection()).value, QStringLiteral("Codex answered."));
    EXPECT_TRUE(m_tools.scratchFolders().isEmpty());
}

TEST_F(AgentSetupTest, ConnectionTestFailures)
{
    m_tools.setSignIn("claude", R"({"loggedIn":true})");
    m_tools.setSignIn("codex", "Logged in using ChatGPT\n");
    const auto invalidResponse = [](const TaskOutcome<QString> &outcome) {
        const auto error = outcome.errorAs<AIProviderError>();
        return error && error->kind() == AIProviderError::Kind::invalidResponse
                   ? error->text()
                   : QStringLiteral("<not an invalid-response error>");
    };

    m_tools.setReply("claude", R"({"type":"result","subtype":"error_during_execution",)"
                               R"("is_error":true,"result":"Overloaded"})");
    EXPECT_EQ(invalidResponse(finish(provider("claude").testConnection())),
              QStringLiteral("Claude Code failed (error_during_execution): Overloaded"));
    m_tools.setReply("claude", R"({"type":"result","subtype":"success","is_error":true,)"
                               R"("result":"Not logged in · Please run /login"})");
    EXPECT_EQ(invalidResponse(finish(provider("claude").testConnection())),
              QStringLiteral("Claude Code failed: Not logged in · Please run /login"));

    m_tools.setReply("codex", " \n\t\n");
    EXPECT_EQ(invalidResponse(finish(provider("codex").testConnection())),
              QStringLiteral("Codex ran but printed nothing."));

    m_tools.setReply("codex", "", 1, "Error: stream disconnected\n");
    EXPECT_EQ(invalidResponse(finish(provider("codex").testConnection())),
              QStringLiteral("Codex exited with status 1: Error: stream disconnected"));

    m_tools.setRunHangs("codex");
    const auto hung = finish(hangingProvider("codex").testConnection());
    ASSERT_TRUE(hung.errorAs<ProcessRunner::Failure>());
    EXPECT_EQ(hung.errorAs<ProcessRunner::Failure>()->kind(),
              ProcessRunner::Failure::Kind::timedOut);
    const auto group = m_tools.runProcess("codex");
    ASSERT_TRUE(group);
    EXPECT_FALSE(processGroupExists(*group));
    EXPECT_TRUE(m_tools.scratchFolders().isEmpty());
}
