#include "model/AgentCLI.h"

#include "model/Hashing.h"

namespace tollix {

const QList<AgentCLI> &AgentCLI::catalog()
{
    static const QList<AgentCLI> catalog{
        {QStringLiteral("antigravity"), QStringLiteral("Antigravity")},
        {QStringLiteral("claude"), QStringLiteral("Claude Code")},
        {QStringLiteral("codex"), QStringLiteral("Codex")},
        {QStringLiteral("kiro"), QStringLiteral("Kiro")},
        {QStringLiteral("amp"), QStringLiteral("Amp CLI")},
        {QStringLiteral("cursor"), QStringLiteral("Cursor Agent")},
        {QStringLiteral("fx"), QStringLiteral("fx")},
        {QStringLiteral("opencode"), QStringLiteral("OpenCode")},
        {QStringLiteral("pi"), QStringLiteral("Pi")},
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

size_t qHash(const AgentCLI &agent, size_t seed)
{
    return hashFields(seed, agent.id, agent.name);
}

} // namespace tollix
