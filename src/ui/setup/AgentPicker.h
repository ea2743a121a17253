#pragma once

#include "app/analysis/AgentScanController.h"
#include "model/AgentCLI.h"
#include "model/CancellationToken.h"
#include "ui/setup/AgentSetupGuide.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace tollix {

class AppSettings;
class SetupPort;

// The setup step that chooses the coding agent that analyses captures: it
// looks for the known agents on the search path, checks each one found
// (runs and is signed in), and lets the user pick a ready one; a missing or
// unusable one opens its setup guide instead. Main thread.
class AgentPicker final : public QObject
{
    Q_OBJECT

public:
    // The tile states, first that applies.
    enum class TileState { checking, notFound, needsSetup, ready };

    struct Services
    {
        // The catalogue with each found agent's path. Blocks; runs on a
        // thread of its own.
        std::function<QList<AgentCLI>()> scan;
        // Whether the agent runs and is signed in: nothing when it is, else
        // what is missing. Cancelling token stops the check's processes; the
        // check then ends with CancellationError.
        std::function<QCoro::Task<std::optional<QString>>(AgentCLI, CancellationToken)> check;

        // The real scan and checks.
        static Services standard();
    };

    static constexpr int columns = 3;

    // The chosen agent is stored in settings; port checks it anew.
    AgentPicker(AppSettings &settings, SetupPort &port, Services services,
                std::function<void()> onContinue, QObject *parent = nullptr);
    ~AgentPicker() override;

    const QList<AgentCLI> &agents() const { return m_agents; }
    bool scanning() const { return m_scanning; }
    // Why the last scan failed; none once one finished. A failed scan keeps
    // the agents found before it.
    const std::optional<QString> &scanFailure() const { return m_scanFailure; }
    const std::optional<QString> &selectedID() const { return m_selectedID; }
    const QSet<QString> &checkingAgentIDs() const { return m_checkingAgentIDs; }
    const std::optional<AgentGuidance> &guidance() const { return m_guidance; }

    // The found agents, or the whole catalogue when a scan found none.
    QList<AgentCLI> visibleAgents() const;
    int gridRows() const;
    // 61 points a row, 7 between rows.
    int gridHeight() const;
    bool canContinue() const;

    TileState tileState(const AgentCLI &agent) const;
    bool isSelected(const AgentCLI &agent) const;
    static QString statusLine(TileState state, const AgentCLI &agent);
    QString toolTip(const AgentCLI &agent) const;
    QString scanStatusText() const;

    // Scans and checks again; the earlier run's checks are stopped and their
    // results dropped.
    void refresh();
    void tileTapped(const QString &agentID);
    void closeGuidance();
    // Stores the chosen agent as the analysis back end and moves on.
    void continueToProject();
    // Moves on without an agent, storing nothing: captures can still be
    // kept for later and filed, and an agent can be chosen in the settings.
    void skip();

    // Called by skip(); the step is left as it is when unset.
    std::function<void()> onSkip;

signals:
    void changed();
    void guidanceChanged();

private:
    static QCoro::Task<void> run(QPointer<AgentPicker> self, Services services, quint64 generation,
                                 CancellationToken cancellation);
    static QCoro::Task<void> runCheck(QPointer<AgentPicker> self, Services services, AgentCLI agent,
                                      quint64 generation, CancellationToken cancellation);
    void applyScan(const AgentScanController::ScanAnswer &answer, quint64 generation,
                   const CancellationToken &cancellation);
    void applyCheck(const QString &agentID, const std::optional<QString> &problem,
                    quint64 generation);
    void selectAutomatically();
    const AgentCLI *agent(const QString &id) const;
    static bool isReady(const AgentCLI &agent) { return agent.path && !agent.problem; }

    AppSettings &m_settings;
    SetupPort &m_port;
    Services m_services;
    std::function<void()> m_onContinue;
    QList<AgentCLI> m_agents;
    bool m_scanning = true;
    std::optional<QString> m_scanFailure;
    std::optional<QString> m_selectedID;
    QSet<QString> m_checkingAgentIDs;
    quint64 m_generation = 0;
    CancellationToken m_cancellation;
    std::optional<AgentGuidance> m_guidance;
};

} // namespace tollix
