#pragma once

#include <QJsonArray>
#include <QMap>
#include <QString>

#include <optional>

// The two playbook prompts the MCP server publishes, and the text that tells a
// person or an agent how to connect to it. Pure functions of their arguments.
namespace tollix::MCPPrompts {

struct Prompt
{
    QString description;
    QString text;

    bool operator==(const Prompt &) const = default;
};

// The prompts/list entries, built once.
const QJsonArray &definitions();

// The prompt called name with its arguments as texts; nothing for a name
// that is not a prompt.
std::optional<Prompt> prompt(const QString &name, const QMap<QString, QString> &arguments,
                             int port);

// How to work one bug (bug: its number or id) or, with an empty bug, how to
// list what is waiting.
QString workBugsPrompt(const QString &bug, int port);
// How to stay parked as a worker that checks the queue every interval seconds.
QString watchBugsPrompt(qint64 intervalSeconds, bool autonomous, int port);
// How to register the server with a coding agent.
QString setupInstructions(int port);

} // namespace tollix::MCPPrompts
