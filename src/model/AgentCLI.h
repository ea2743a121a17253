#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollix {

// One known coding-agent command-line tool: what the app knows about it, and
// where and how it was found on this computer.
struct AgentCLI
{
    // Stable identifier by which settings and fix targets name the tool.
    QString id;
    // Display name.
    QString name;
    // Name of the tool's maker.
    QString vendor;
    // Executable names, tried in this order.
    QStringList commands;
    // Name of the tool's icon among the symbol names the icon table knows.
    QString symbolName;
    // Absolute path of the executable found; absent when it was not found.
    std::optional<QString> path;
    // Text of a successful version probe.
    std::optional<QString> version;
    // Text of a failed version probe.
    std::optional<QString> problem;

    friend bool operator==(const AgentCLI &, const AgentCLI &) = default;

    // The fixed, ordered list of known tools, built once on first use and
    // never changed; path, version and problem are absent in every entry.
    static const QList<AgentCLI> &catalog();
    // The catalogue entry whose id equals id exactly, or nullptr.
    static const AgentCLI *find(QStringView id);

    // An unattended run's command line, the prompt's bytes for the tool's
    // standard input, and variables the run sets in the tool's environment.
    struct HeadlessCommand
    {
        // The executable's absolute path first; never the prompt.
        QStringList arguments;
        // The prompt as UTF-8.
        QByteArray standardInput;
        // Set on top of the environment the tool otherwise gets.
        QMap<QString, QString> environment;

        friend bool operator==(const HeadlessCommand &, const HeadlessCommand &) = default;
    };

    // The configuration that keeps OpenCode's analysis runs read-only, as
    // the JSON text of OPENCODE_CONFIG_CONTENT.
    static QByteArray openCodeReadOnlyConfiguration();

    // The command line for a non-interactive run with prompt, the report
    // schema's JSON text, the folder the tool works in and a model (empty:
    // the tool's default). Nothing when the tool has no path or the app
    // cannot run it unattended. The prompt always goes to standard input,
    // where no other local user can read it.
    std::optional<HeadlessCommand> headlessArguments(const QString &prompt, const QString &schema,
                                                     const QString &directory,
                                                     const QString &model) const;
    // The command that tells whether the user is signed in to the tool;
    // nothing when the tool has no path or no such command.
    std::optional<QStringList> signInCheckArguments() const;
};

size_t qHash(const AgentCLI &agent, size_t seed = 0);

} // namespace tollix
