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

// Any local user can read a running program's arguments: the prompt, with
// the tester's note and what was typed, goes to standard input, whatever
// its length.
TEST(AgentCLICommandLine, UnattendedRunPerToolAndModelTakesThePromptOnInput)
{
    const QString shortPrompt = QStringLiteral("Describe the bug. Typed: hunter2");
    const QString longPrompt = QString(200 * 1024, u'x');
    const struct
    {
        const char *id;
        const char *model;
        QStringList arguments;
    } cases[] = {
        {"claude", "", QStringList{"/opt/tools/claude", "-p"} + claudeReadOnly()},
        {"claude", "opus",
         QStringList{"/opt/tools/claude", "-p"} + claudeReadOnly() +
             QStringList{"--model", "opus"}},
        {"codex",
         "",
         {"/opt/tools/codex", "exec", "--skip-git-repo-check", "--sandbox", "read-only", "-C",
          folder, "-"}},
        {"codex",
         "gpt-5",
         {"/opt/tools/codex", "exec", "--skip-git-repo-check", "--sandbox", "read-only", "-C",
          folder, "--model", "gpt-5", "-"}},
        {"opencode", "", {"/opt/tools/opencode", "run", "--agent", "plan"}},
        {"opencode",
         "anthropic/claude-sonnet-4",
         {"/opt/tools/opencode", "run", "--agent", "plan", "--model", "anthropic/claude-sonnet-4"}},
    };
    for (const auto &c : cases) {
        for (const QString &prompt : {shortPrompt, longPrompt}) {
            const auto command = installed(c.id).headlessArguments(prompt, schema, folder, c.model);
            ASSERT_TRUE(command) << c.id;
            EXPECT_EQ(command->arguments, c.arguments) << c.id << " " << c.model;
            EXPECT_EQ(command->standardInput, prompt.toUtf8()) << c.id;
        }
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
