#include "model/AgentCLI.h"

#include "model/Hashing.h"

namespace tollix {

namespace {

AgentCLI entry(const char *id, const char *name, const char *vendor, QStringList commands,
               const char *symbolName)
{
    return {QString::fromUtf8(id),
            QString::fromUtf8(name),
            QString::fromUtf8(vendor),
            std::move(commands),
            QString::fromUtf8(symbolName),
            std::nullopt,
            std::nullopt,
            std::nullopt};
}

// Claude Code may only read files: it is never asked, and every tool that
// writes, runs commands or reaches the network is denied outright, so that
// allow rules in the user's own settings cannot open them to a prompt that
// carries captured web pages, console text and speech.
QStringList claudeArguments(const QString &path, const QString &schema, const QString &directory,
                            const QString &model)
{
    QStringList arguments{path, QStringLiteral("-p")};
    arguments << QStringLiteral("--output-format") << QStringLiteral("json")
              << QStringLiteral("--json-schema") << schema << QStringLiteral("--permission-mode")
              << QStringLiteral("dontAsk") << QStringLiteral("--allowedTools")
              << QStringLiteral("Read") << QStringLiteral("--disallowedTools")
              << QStringLiteral("Bash") << QStringLiteral("Edit") << QStringLiteral("Write")
              << QStringLiteral("NotebookEdit") << QStringLiteral("WebFetch")
              << QStringLiteral("WebSearch") << QStringLiteral("--add-dir") << directory;
    if (!model.isEmpty())
        arguments << QStringLiteral("--model") << model;
    return arguments;
}

// Codex runs its commands in its read-only sandbox; "-" makes it read the
// prompt from standard input.
QStringList codexArguments(const QString &path, const QString &directory, const QString &model)
{
    QStringList arguments{path,
                          QStringLiteral("exec"),
                          QStringLiteral("--skip-git-repo-check"),
                          QStringLiteral("--sandbox"),
                          QStringLiteral("read-only"),
                          QStringLiteral("-C"),
                          directory};
    if (!model.isEmpty())
        arguments << QStringLiteral("--model") << model;
    arguments << QStringLiteral("-");
    return arguments;
}

// OpenCode's plan agent may not edit files; the configuration the run gets
// takes the shell and the web from it too. Without a message "run" reads the
// prompt from standard input.
QStringList openCodeArguments(const QString &path, const QString &model)
{
    QStringList arguments{path, QStringLiteral("run"), QStringLiteral("--agent"),
                          QStringLiteral("plan")};
    if (!model.isEmpty())
        arguments << QStringLiteral("--model") << model;
    return arguments;
}

} // namespace

const QList<AgentCLI> &AgentCLI::catalog()
{
    static const QList<AgentCLI> catalog{
        entry("antigravity", "Antigravity", "Google", {"agy", "antigravity"}, "arrow.up.circle"),
        entry("claude", "Claude Code", "Anthropic", {"claude"}, "sparkles"),
        entry("codex", "Codex", "OpenAI", {"codex"}, "chevron.left.forwardslash.chevron.right"),
        entry("kiro", "Kiro", "AWS", {"kiro-cli", "kiro"}, "ghost"),
        entry("amp", "Amp CLI", "AmpCode", {"amp"}, "bolt"),
        entry("cursor", "Cursor Agent", "Cursor", {"cursor-agent", "cursor"}, "cube"),
        entry("fx", "fx", "Vercel", {"fx"}, "triangle.fill"),
        entry("opencode", "OpenCode", "Anomaly", {"opencode"}, "terminal"),
        entry("pi", "Pi", "Earendil", {"pi"}, "pi"),
    };
    return catalog;
}

const AgentCLI *AgentCLI::find(QStringView id)
{
    for (const AgentCLI &agent : catalog())
        if (agent.id == id)
            return &agent;
    return nullptr;
}

QByteArray AgentCLI::openCodeReadOnlyConfiguration()
{
    // Denied for every agent and again for the plan agent itself, whose own
    // rules (the user's included) would otherwise come after the general
    // ones; this configuration is read after the user's files.
    return QByteArrayLiteral(R"({"agent":{"plan":{"permission":{"bash":"deny","edit":"deny",)"
                             R"("webfetch":"deny","websearch":"deny"}}},)"
                             R"("permission":{"bash":"deny","edit":"deny","webfetch":"deny",)"
                             R"("websearch":"deny"}})");
}

std::optional<AgentCLI::HeadlessCommand> AgentCLI::headlessArguments(const QString &prompt,
                                                                     const QString &schema,
                                                                     const QString &directory,
                                                                     const QString &model) const
{
    if (!path)
        return std::nullopt;
    HeadlessCommand command;
    if (id == u"claude") {
        command.arguments = claudeArguments(*path, schema, directory, model);
    } else if (id == u"codex") {
        command.arguments = codexArguments(*path, directory, model);
    } else if (id == u"opencode") {
        command.arguments = openCodeArguments(*path, model);
        command.environment.insert(QStringLiteral("OPENCODE_CONFIG_CONTENT"),
                                   QString::fromUtf8(openCodeReadOnlyConfiguration()));
    } else {
        return std::nullopt;
    }
    // The prompt holds the tester's note and what was typed: any local user
    // can read a program's arguments while it runs, nobody else its input.
    command.standardInput = prompt.toUtf8();
    return command;
}

std::optional<QStringList> AgentCLI::signInCheckArguments() const
{
    if (!path)
        return std::nullopt;
    if (id == u"claude")
        return QStringList{*path, QStringLiteral("auth"), QStringLiteral("status"),
                           QStringLiteral("--json")};
    if (id == u"codex")
        return QStringList{*path, QStringLiteral("login"), QStringLiteral("status")};
    return std::nullopt;
}

size_t qHash(const AgentCLI &agent, size_t seed)
{
    return hashFields(seed, agent.id, agent.name, agent.vendor, agent.commands, agent.symbolName,
                      agent.path, agent.version, agent.problem);
}

} // namespace tollix
