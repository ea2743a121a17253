#pragma once

#include "model/CancellationToken.h"
#include "model/CaptureSummary.h"
#include "model/Project.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class AmpOrbRun;
class AppSettings;
class CaptureEventsController;
class CaptureLibrary;
class LibraryHandoffCaptures;
class LineProcessRunning;
class MCPServer;
class ProblemsController;
class ToastSink;
struct BugCapture;
struct HandoffInfo;
struct Toast;

namespace platform {
class Clock;
} // namespace platform

// Hand-off to coding agents: the MCP server agents read the queue through,
// and the fix runs the application starts itself (Claude Code in the
// project's folder, Amp on an orb). A deleted capture's runs are stopped.
// Main thread.
class HandoffController : public QObject
{
    Q_OBJECT

public:
    // Where the hand-off finds Claude Code, the agents' environment and how
    // it starts processes; the system's own unless tests set others.
    struct HandoffTools
    {
        // The Claude Code executable, or nothing when it isn't installed.
        // Called off the main thread; may search folders.
        std::function<std::optional<QString>()> locateClaude;
        // The environment of an agent's process; may ask the login shell.
        std::function<QMap<QString, QString>()> agentEnvironment;
        std::shared_ptr<LineProcessRunning> processRunner;
    };

    // toasts may be null: nothing is shown then.
    HandoffController(CaptureLibrary &library, ProblemsController &problems,
                      CaptureEventsController &captureEvents, AppSettings &settings,
                      const platform::Clock &clock, ToastSink *toasts, QObject *parent = nullptr);
    ~HandoffController() override;

    void setHandoffTools(HandoffTools tools);

    // Hands an analysed capture to its fixer: an Amp orb run, a Claude Code
    // run or the queue agents read over the MCP server.
    void startHandoff(const QUuid &id);
    // The analysed captures, oldest first; without includeAll only those
    // found to be an issue whose hand-off is absent or pending.
    QList<CaptureSummary> pendingHandoffs(bool includeAll) const;
    // The brief an agent reads for the capture; nothing for an unknown id.
    std::optional<QString> handoffMarkdown(const QUuid &id) const;
    // At most one run per capture: a start while one is still running does
    // nothing.
    void startClaudeCodeFix(const QUuid &id, const std::optional<Project> &project);
    QCoro::Task<void> startAmpOrbFix(QUuid id, std::optional<Project> project);
    bool hasClaudeCodeRun(const QUuid &id) const { return m_localRuns.contains(id); }
    bool hasAmpOrbRun(const QUuid &id) const { return m_ampRuns.contains(id); }
    // Fix runs whose task has not ended yet, stopped and replaced ones too.
    int fixTasksRunning() const { return m_tasksRunning; }
    // Stops the capture's fix runs (when it is deleted), or every run (when
    // the application quits); what they leave is ignored.
    void stopFixRuns(const QUuid &id);
    void stopAllFixRuns();

    // Starts the MCP server when it is switched on and none runs; listening
    // is confirmed later, in mcpListening.
    void startMCPServer();
    void stopMCPServer();
    MCPServer *mcpServer() const { return m_server.get(); }
    bool mcpListening() const { return m_mcpListening; }

signals:
    void mcpListeningChanged();

private:
    // One Claude Code run; its task ends it.
    struct LocalRun
    {
        quint64 serial = 0;
        CancellationToken cancellation;
    };
    // One Amp orb run and the follower that belongs to it.
    struct AmpRun
    {
        quint64 serial = 0;
        std::shared_ptr<AmpOrbRun> run;
    };

    void setMcpListening(bool value);
    void handleMCPState(quint64 generation, bool ready, bool failed, const QString &message);
    void followAmpOrbRun(const QUuid &id, quint64 serial);
    void changeHandoff(const QUuid &id, const std::function<void(HandoffInfo &)> &change);
    void showToast(const Toast &toast);
    static QCoro::Task<void> runClaudeCodeFix(QPointer<HandoffController> controller, QUuid id,
                                              qint64 number, std::optional<Project> project,
                                              QString folder, quint64 serial);

    CaptureLibrary &m_library;
    ProblemsController &m_problems;
    // What the server's tools read.
    std::unique_ptr<LibraryHandoffCaptures> m_captures;
    AppSettings &m_settings;
    const platform::Clock &m_clock;
    ToastSink *m_toasts;
    HandoffTools m_tools;
    std::unique_ptr<MCPServer> m_server;
    bool m_mcpListening = false;
    // Tells the states of the current server from those of one stopped since.
    quint64 m_serverGeneration = 0;
    QHash<QUuid, LocalRun> m_localRuns;
    QHash<QUuid, AmpRun> m_ampRuns;
    // Tells a run from the one that replaced it.
    quint64 m_lastSerial = 0;
    int m_tasksRunning = 0;
};

} // namespace tollix
