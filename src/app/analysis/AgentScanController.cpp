#include "app/analysis/AgentScanController.h"

#include "ai/AgentCLIScanner.h"
#include "model/AppLog.h"
#include "platform/clock/Clock.h"
#include "platform/queue/OwnThreads.h"

#include <QCoro/QCoroFuture>

#include <exception>

namespace tollix {

namespace {

// Each scan gets a thread of its own: a scan that hangs is given up, and
// must then hold no thread of the shared pool. Its tools run under time
// limits, so the wait for it at quit ends.
QFuture<QList<AgentCLI>> scanOnOwnThread(AgentScanController::AgentScanner scanner)
{
    return platform::OwnThreads::run(u"com.tollix.agent-scan", [scanner = std::move(scanner)] {
        QList<AgentCLI> agents;
        try {
            agents = scanner();
        } catch (const std::exception &error) {
            AppLog::app().error("Agent scan failed: %1", QString::fromUtf8(error.what()));
        } catch (...) {
            AppLog::app().error("Agent scan failed");
        }
        return agents;
    });
}

} // namespace

AgentScanController::AgentScanController(const platform::Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock)
{}

void AgentScanController::warmUpAgentScan(const QDateTime &now)
{
    if (m_agentScanRunning) {
        if (!m_agentScanStarted || m_agentScanStarted->msecsTo(now) <= agentScanLimit * 1000)
            return;
        AppLog::app().error("Agent scan did not finish within %1 s; starting over", agentScanLimit);
        ++m_agentScanGeneration;
        m_agentScanRunning = false;
    }
    if (m_lastAgentScanDate && m_lastAgentScanDate->msecsTo(now) <= agentScanFreshness * 1000)
        return;

    m_agentScanRunning = true;
    m_agentScanStarted = now;
    AgentScanner scanner = m_agentScanner ? m_agentScanner : AgentScanner(&AgentCLIScanner::scan);
    runAgentScan(this, std::move(scanner), ++m_agentScanGeneration);
}

QCoro::Task<void> AgentScanController::runAgentScan(QPointer<AgentScanController> controller,
                                                    AgentScanner scanner, qint64 generation)
{
    QFuture<QList<AgentCLI>> scan = scanOnOwnThread(std::move(scanner));
    const QList<AgentCLI> agents = co_await scan;
    if (controller)
        controller->finishAgentScan(agents, generation);
}

void AgentScanController::finishAgentScan(const QList<AgentCLI> &agents, qint64 generation)
{
    if (generation != m_agentScanGeneration) {
        AppLog::app().info("Dropped the answer of an agent scan that was given up");
        return;
    }
    QStringList ids;
    for (const AgentCLI &agent : agents) {
        if (agent.path)
            ids.append(agent.id);
    }
    m_installedAgentIDs = ids;
    m_lastAgentScanDate = m_clock.now();
    m_agentScanRunning = false;
    m_agentScanStarted.reset();
    emit installedAgentIDsChanged();
}

} // namespace tollix
