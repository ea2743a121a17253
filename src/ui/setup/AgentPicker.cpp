#include "ui/setup/AgentPicker.h"

#include "ai/AgentCLIProvider.h"
#include "ai/AgentCLIScanner.h"
#include "app/ports/SetupPort.h"
#include "model/CancellationError.h"
#include "storage/AppSettings.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QtConcurrent>

namespace tollix {

namespace {

QCoro::Task<std::optional<QString>> checkAgent(AgentCLI agent, CancellationToken cancellation)
{
    AgentCLIProvider::Limits limits;
    limits.analysis = 600;
    limits.connectionTest = 600;
    AgentCLIProvider provider(agent, QString(), limits);
    provider.setCancellation(cancellation);
    try {
        QCoro::Task<QString> testing = provider.testConnection();
        co_await std::move(testing);
        co_return std::nullopt;
    } catch (const CancellationError &) {
        throw;
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
}

} // namespace

AgentPicker::Services AgentPicker::Services::standard()
{
    Services services;
    services.scan = [] { return AgentCLIScanner::locate(AgentCLIScanner::searchPath()); };
    services.check = &checkAgent;
    return services;
}

AgentPicker::AgentPicker(AppSettings &settings, SetupPort &port, Services services,
                         std::function<void()> onContinue, QObject *parent)
    : QObject(parent), m_settings(settings), m_port(port), m_services(std::move(services)),
      m_onContinue(std::move(onContinue))
{}

AgentPicker::~AgentPicker()
{
    // Checks still running when the step goes stop with it.
    m_cancellation.cancel();
}

QList<AgentCLI> AgentPicker::visibleAgents() const
{
    QList<AgentCLI> found;
    for (const AgentCLI &agent : m_agents) {
        if (agent.path)
            found.append(agent);
    }
    return found.isEmpty() ? m_agents : found;
}

int AgentPicker::gridRows() const
{
    const qsizetype count = visibleAgents().size();
    return std::max<int>(1, int((count + columns - 1) / columns));
}

int AgentPicker::gridHeight() const
{
    const int rows = gridRows();
    return 61 * rows + 7 * (rows - 1);
}

const AgentCLI *AgentPicker::agent(const QString &id) const
{
    for (const AgentCLI &candidate : m_agents) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

bool AgentPicker::canContinue() const
{
    if (!m_selectedID)
        return false;
    const AgentCLI *selected = agent(*m_selectedID);
    return selected && isReady(*selected) && !m_checkingAgentIDs.contains(*m_selectedID);
}

AgentPicker::TileState AgentPicker::tileState(const AgentCLI &agent) const
{
    if (m_checkingAgentIDs.contains(agent.id))
        return TileState::checking;
    if (!agent.path)
        return TileState::notFound;
    if (agent.problem)
        return TileState::needsSetup;
    return TileState::ready;
}

bool AgentPicker::isSelected(const AgentCLI &agent) const
{
    return m_selectedID == agent.id;
}

QString AgentPicker::statusLine(TileState state, const AgentCLI &agent)
{
    switch (state) {
    case TileState::checking:
        return QStringLiteral("Checking setup…");
    case TileState::notFound:
        return QStringLiteral("Not found · Install ›");
    case TileState::needsSetup:
        return QStringLiteral("Setup required ›");
    case TileState::ready:
        return agent.vendor;
    }
    return {};
}

QString AgentPicker::toolTip(const AgentCLI &agent) const
{
    switch (tileState(agent)) {
    case TileState::checking:
        return QStringLiteral("Checking installation and account setup…");
    case TileState::notFound:
        return QStringLiteral("Not found. Open installation instructions.");
    case TileState::needsSetup:
        return *agent.problem;
    case TileState::ready:
        return *agent.path + u'\n' + agent.version.value_or(QString());
    }
    return {};
}

QString AgentPicker::scanStatusText() const
{
    if (m_scanning)
        return QStringLiteral("Scanning PATH for coding agents…");
    if (m_scanFailure)
        return AgentScanController::scanFailureText(*m_scanFailure);
    return QStringLiteral("PATH scanned just now");
}

void AgentPicker::refresh()
{
    // The earlier run's checks would otherwise keep their tools running
    // for up to their whole time limit.
    m_cancellation.cancel();
    m_cancellation = CancellationToken();
    const quint64 generation = ++m_generation;
    m_scanning = true;
    m_checkingAgentIDs.clear();
    emit changed();
    run(this, m_services, generation, m_cancellation);
}

QCoro::Task<void> AgentPicker::run(QPointer<AgentPicker> self, Services services,
                                   quint64 generation, CancellationToken cancellation)
{
    std::function<QList<AgentCLI>()> scan = services.scan;
    QFuture<AgentScanController::ScanAnswer> scanning = QtConcurrent::run([scan] {
        return scan ? AgentScanController::scanSafely(scan)
                    : AgentScanController::ScanAnswer{AgentCLI::catalog(), std::nullopt};
    });
    const AgentScanController::ScanAnswer answer = co_await scanning;
    if (self)
        self->applyScan(answer, generation, cancellation);
}

void AgentPicker::applyScan(const AgentScanController::ScanAnswer &answer, quint64 generation,
                            const CancellationToken &cancellation)
{
    if (generation != m_generation)
        return;
    m_scanFailure = answer.failure;
    if (answer.failure) {
        // The agents found and checked before still stand.
        m_scanning = false;
        emit changed();
        selectAutomatically();
        return;
    }
    const QList<AgentCLI> &agents = answer.agents;
    m_agents = agents;
    QList<AgentCLI> checked;
    for (const AgentCLI &agent : agents) {
        if (isReady(agent)) {
            checked.append(agent);
            m_checkingAgentIDs.insert(agent.id);
        }
    }
    m_scanning = false;
    emit changed();
    if (checked.isEmpty()) {
        selectAutomatically();
        return;
    }
    for (const AgentCLI &agent : checked)
        runCheck(this, m_services, agent, generation, cancellation);
}

QCoro::Task<void> AgentPicker::runCheck(QPointer<AgentPicker> self, Services services,
                                        AgentCLI agent, quint64 generation,
                                        CancellationToken cancellation)
{
    std::optional<QString> problem;
    try {
        if (services.check) {
            QCoro::Task<std::optional<QString>> checking = services.check(agent, cancellation);
            problem = co_await std::move(checking);
        }
    } catch (const CancellationError &) {
        co_return;
    } catch (const std::exception &error) {
        problem = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (problem)
        problem = self->m_port.redactedFailure(*problem);
    self->applyCheck(agent.id, problem, generation);
}

void AgentPicker::applyCheck(const QString &agentID, const std::optional<QString> &problem,
                             quint64 generation)
{
    if (generation != m_generation)
        return;
    for (AgentCLI &agent : m_agents) {
        if (agent.id == agentID)
            agent.problem = problem;
    }
    m_checkingAgentIDs.remove(agentID);
    emit changed();
    if (m_checkingAgentIDs.isEmpty())
        selectAutomatically();
}

void AgentPicker::selectAutomatically()
{
    std::optional<QString> chosen;
    auto readyWithID = [this](const QString &id) {
        const AgentCLI *candidate = agent(id);
        return candidate && isReady(*candidate);
    };
    const QString saved = m_settings.analysisAgentID();
    if (m_selectedID && readyWithID(*m_selectedID)) {
        chosen = m_selectedID;
    } else if (!saved.isEmpty() && readyWithID(saved)) {
        chosen = saved;
    } else {
        for (const AgentCLI &candidate : m_agents) {
            if (isReady(candidate)) {
                chosen = candidate.id;
                break;
            }
        }
    }
    if (m_selectedID == chosen)
        return;
    m_selectedID = chosen;
    emit changed();
}

void AgentPicker::tileTapped(const QString &agentID)
{
    const AgentCLI *tapped = agent(agentID);
    if (!tapped || m_checkingAgentIDs.contains(agentID))
        return;
    if (isReady(*tapped)) {
        if (m_selectedID != agentID) {
            m_selectedID = agentID;
            emit changed();
        }
        return;
    }
    m_guidance = AgentGuidance{*tapped, tapped->problem};
    emit guidanceChanged();
}

void AgentPicker::closeGuidance()
{
    if (!m_guidance)
        return;
    m_guidance.reset();
    emit guidanceChanged();
}

void AgentPicker::continueToProject()
{
    if (!canContinue())
        return;
    const AgentCLI chosen = *agent(*m_selectedID);
    m_settings.setAnalysisAgentID(chosen.id);
    m_settings.setAnalysisAgentPath(chosen.path.value_or(QString()));
    m_settings.setAiProviderID(QStringLiteral("agent"));
    m_port.recheckAIProvider();
    if (m_onContinue)
        m_onContinue();
}

void AgentPicker::skip()
{
    if (onSkip)
        onSkip();
}

} // namespace tollix
