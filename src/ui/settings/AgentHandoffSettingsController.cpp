#include "ui/settings/AgentHandoffSettingsController.h"

#include "app/ports/ApplicationSettingsPort.h"
#include "app/problems/ProblemsController.h"
#include "storage/AppSettings.h"

#include <algorithm>

namespace tollix {

AgentHandoffSettingsController::AgentHandoffSettingsController(ApplicationSettingsPort &port,
                                                               AppSettings &settings,
                                                               const ProblemsController &problems,
                                                               QObject *parent)
    : QObject(parent), m_port(port), m_settings(settings), m_problems(problems)
{
    connect(&settings, &AppSettings::mcpEnabledChanged, this,
            &AgentHandoffSettingsController::changed);
    connect(&settings, &AppSettings::mcpPortChanged, this,
            &AgentHandoffSettingsController::changed);
    connect(&port, &ApplicationSettingsPort::mcpStateChanged, this,
            &AgentHandoffSettingsController::changed);
    connect(&problems, &ProblemsController::problemsChanged, this,
            &AgentHandoffSettingsController::changed);
}

bool AgentHandoffSettingsController::isEnabled() const
{
    return m_settings.mcpEnabled();
}

qint64 AgentHandoffSettingsController::port() const
{
    return m_settings.mcpPort();
}

AgentHandoffSettingsController::Status AgentHandoffSettingsController::status() const
{
    if (m_port.mcpServerExists() && m_port.mcpListening())
        return {Status::Kind::listening,
                QStringLiteral("Listening on 127.0.0.1:") + QString::number(port())};
    const auto failure = m_problems.problems().constFind(FixableProblem::Key::mcp);
    if (failure != m_problems.problems().constEnd())
        return {Status::Kind::failed, failure->message};
    return {Status::Kind::notRunning, QStringLiteral("Not running")};
}

void AgentHandoffSettingsController::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    m_settings.setMcpEnabled(enabled);
    if (enabled)
        m_port.startMCPServer();
    else
        m_port.stopMCPServer();
}

void AgentHandoffSettingsController::commitPort(qint64 typed, Restart when)
{
    const qint64 clamped = clampedPort(typed);
    const bool moved = clamped != port();
    if (moved)
        m_settings.setMcpPort(clamped);
    else
        emit changed(); // the field shows the stored value again
    // The status line names the stored port, so a running server moves
    // there at once instead of listening elsewhere until a restart.
    if (when == Restart::always || (moved && m_port.mcpServerExists()))
        restart();
}

void AgentHandoffSettingsController::restart()
{
    m_port.stopMCPServer();
    m_port.startMCPServer();
}

qint64 AgentHandoffSettingsController::clampedPort(qint64 typed)
{
    return std::clamp(typed, lowestPort, highestPort);
}

QString AgentHandoffSettingsController::note()
{
    return QStringLiteral(
        "Localhost only — nothing is reachable from other machines. Register it in your agent "
        "(the repo's .mcp.json does this for Claude Code); the agent then uses "
        "list_pending_handoffs, get_report, claim_task and post_result to work bugs you hand "
        "off. The server also serves two prompts with the full playbook — work_bugs and "
        "watch_bugs — which Claude Code shows as /mcp__tollix__work_bugs and "
        "/mcp__tollix__watch_bugs.");
}

} // namespace tollix
