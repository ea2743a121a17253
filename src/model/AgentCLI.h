#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

namespace tollix {

// One known coding-agent command-line tool. The core data model uses only
// its identity and display name; the AI subsystem extends this same record
// with the rest of its fields (vendor, commands, install state).
struct AgentCLI
{
    // Stable identifier by which settings and fix targets name the tool.
    QString id;
    // Display name.
    QString name;

    friend bool operator==(const AgentCLI &, const AgentCLI &) = default;

    // The fixed, ordered list of known tools, built once on first use and
    // never changed.
    static const QList<AgentCLI> &catalog();
    // The catalogue entry whose id equals id exactly, or nullptr.
    static const AgentCLI *find(QStringView id);
};

size_t qHash(const AgentCLI &agent, size_t seed = 0);

} // namespace tollix
