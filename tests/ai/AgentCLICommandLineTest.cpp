#include "model/AgentCLI.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

AgentCLI installed(const char *id)
{
    AgentCLI agent = *AgentCLI::find(QString::fromUtf8(id));
    agent.path = QStringLiteral("/opt/tools/") + agent.commands.first();
    return agent;
}

const QString schema = QStringLiteral(R"({"type":"object"})");
const QString folder = QStringLiteral("/tmp/tollix-agent-7-X");

QStringList claudeReadOnly()
{
    return {"--output-format",
            "json",
            "--json-schema",
            schema,
            "--permission-mode",
            "dontAsk",
            "--allowedTools",
            "Read",
            "--disallowedTools",
            "Bash",
            "Edit",
            "Write",
            "NotebookEdit",
            "WebFetch",
            "WebSearch",
            "--add-dir",
            folder};
}

} // namespace

TEST(AgentCLICommandLine, UnattendedRunPerToolAndModel)
{
    const QString prompt = QStringLiteral("Describe the bug.");
    const struct
    {
        const char *id;
        const char *model;
        QStringList arguments;
    } cases[] = {
        {"claude", "", QStringList{"/opt/tools/claude", "-p", prompt} + claudeReadOnly()},
        {"claude", "opus",
         QStringList{"/opt/tools/claude", "-p", prompt} + claudeReadOnly() +
             QStringList{"--model", "opus"}},
        {"codex",
         "",
         {"/opt/tools/codex", "exec", "--skip-git-repo-check", "--sandbox", "read-only", "-C",
          folder, prompt}},
        {"codex",
         "gpt-5",
         {"/opt/tools/codex", "exec", "--skip-git-repo-check", "--sandbox", "read-only", "-C",
          folder, "--model", "gpt-5", prompt}},
        {"opencode", "", {"/opt/tools/opencode", "run", "--agent", "plan", prompt}},
        {"opencode",
         "anthropic/claude-sonnet-4",
         {"/opt/tools/opencode", "run", "--agent", "plan", "--model", "anthropic/claude-sonnet-4",
          prompt}},
    };
    for (const auto &c : cases) {
        const auto command = installed(c.id).headlessArguments(prompt, schema, folder, c.model);
        ASSERT_TRUE(command) << c.id;
        EXPECT_EQ(command->arguments, c.arguments) << c.id << " " << c.model;
        EXPECT_TRUE(command->standardInput.isEmpty());
    }
}

TEST(AgentCLICommandLine, OnlyInstalledKnownToolsHaveCommandLines)
{
    for (const char *id : {"amp", "cursor", "antigravity", "pi"}) {
        EXPECT_FALSE(installed(id).headlessArguments("p", schema, folder, {})) << id;
        EXPECT_FALSE(installed(id).signInCheckArguments()) << id;
    }
    for (const AgentCLI &notInstalled : AgentCLI::catalog()) {
        EXPECT_FALSE(notInstalled.headlessArguments("p", schema, folder, {}))
            << notInstalled.id.toStdString();
        EXPECT_FALSE(notInstalled.signInCheckArguments()) << notInstalled.id.toStdString();
    }
    EXPECT_EQ(installed("claude").signInCheckArguments(),
              (QStringList{"/opt/tools/claude", "auth", "status", "--json"}));
    EXPECT_EQ(installed("codex").signInCheckArguments(),
              (QStringList{"/opt/tools/codex", "login", "status"}));
    EXPECT_FALSE(installed("opencode").signInCheckArguments());
}

TEST(AgentCLICommandLine, PromptTooLongForOneArgumentGoesToStandardInput)
{
    const qsizetype limit = AgentCLI::argumentByteLimit;
    EXPECT_TRUE(AgentCLI::fitsInOneArgument(QString(limit - 1, u'x')));
    EXPECT_FALSE(AgentCLI::fitsInOneArgument(QString(limit, u'x')));
    // Bytes count, not characters: "é" takes two.
    EXPECT_FALSE(AgentCLI::fitsInOneArgument(QString(limit / 2, QChar(0xE9))));

    const QString prompt = QString(limit, u'x');
    const auto claude = installed("claude").headlessArguments(prompt, schema, folder, "opus");
    ASSERT_TRUE(claude);
    EXPECT_EQ(claude->arguments, (QStringList{"/opt/tools/claude", "-p"} + claudeReadOnly() +
                                  QStringList{"--model", "opus"}));
    EXPECT_EQ(claude->standardInput, prompt.toUtf8());

    const auto codex = installed("codex").headlessArguments(prompt, schema, folder, {});
    ASSERT_TRUE(codex);
    EXPECT_EQ(codex->arguments.last(), QStringLiteral("-"));
    EXPECT_FALSE(codex->arguments.contains(prompt));
    EXPECT_EQ(codex->standardInput, prompt.toUtf8());

    const auto openCode = installed("opencode").headlessArguments(prompt, schema, folder, {});
    ASSERT_TRUE(openCode);
    EXPECT_EQ(openCode->arguments, (QStringList{"/opt/tools/opencode", "run", "--agent", "plan"}));
    EXPECT_EQ(openCode->standardInput, prompt.toUtf8());
}

TEST(AgentCLICommandLine, OnlyOpenCodeGetsAReadOnlyConfiguration)
{
    const auto openCode = installed("opencode").headlessArguments("p", schema, folder, {});
    ASSERT_TRUE(openCode);
    EXPECT_EQ(openCode->environment.keys(), QStringList{"OPENCODE_CONFIG_CONTENT"});
    const QJsonObject configuration =
        QJsonDocument::fromJson(openCode->environment.value("OPENCODE_CONFIG_CONTENT").toUtf8())
            .object();
    const QJsonObject denied{
        {"bash", "deny"}, {"edit", "deny"}, {"webfetch", "deny"}, {"websearch", "deny"}};
    EXPECT_EQ(configuration.value("permission").toObject(), denied);
    EXPECT_EQ(configuration.value("agent")["plan"]["permission"].toObject(), denied);

    for (const char *id : {"claude", "codex"})
        EXPECT_TRUE(installed(id).headlessArguments("p", schema, folder, {})->environment.isEmpty())
            << id;
}
