#pragma once

#include "app/AgentStatus.h"
#include "app/FixableProblem.h"
#include "app/MarkRequest.h"
#include "capture/AvailableContent.h"
#include "input/HotKeyManager.h"
#include "input/PermissionKind.h"
#include "input/RecordingState.h"
#include "model/BugCapture.h"
#include "model/CaptureSource.h"
#include "model/HotKeyCombo.h"
#include "model/InputEvent.h"
#include "model/Project.h"
#include "model/Session.h"
#include "model/ShapeKind.h"
#include "ui/capture/WheelTool.h"
#include "ui/settings/SettingsTab.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

template<class T> class QFutureWatcher;

namespace tollix {

class AIProvider;
class AnalysisProviders;
class AppSettings;
class AppWindows;
class CaptureEngines;
class InputLog;
class RecordingEngine;
class SegmentStore;
class HotKeyRegistry;
class LibraryStore;
class PermissionProbe;
class ScheduledCall;
class TimerSource;
class ToastSink;
class ToolWheelPanel;
struct LibraryContents;
struct Toast;

namespace platform {
class Clock;
}

class AppModel;

// Hand-off to coding agents.
class HandoffCaptures;
class LineProcessRunning;
class MCPServer;

// Two-way access to one capture for editors: reading gives the model's
// current copy (a blank placeholder once the capture is gone), writing
// stores the edit and saves it after a pause in typing.
class BugBinding
{
public:
    BugBinding(AppModel *model, QUuid id) : m_model(model), m_id(id) {}

    QUuid id() const { return m_id; }
    BugCapture get() const;
    void set(const BugCapture &capture) const;

private:
    QPointer<AppModel> m_model;
    QUuid m_id;
};

// The one model of the application: the library in memory (sessions,
// captures, projects), everything the windows, panels and the tray show,
// and the operations that change them. Lives on the main thread, where
// every operation runs; slow work runs elsewhere and comes back there.
//
// Every observable field has a getter, a setter and a change signal; a
// setter that writes an equal value emits nothing. Operations that change a
// list or map in place (replacing one capture, storing a problem) emit even
// when the content ends up the same.
//
// Everything that reaches the screen, the keyboard, the system's
// facilities or an AI service goes through the collaborators of Services,
// which tests replace with fakes.
class AppModel : public QObject
{
    Q_OBJECT

public:
    using PermissionMap = QMap<PermissionKind, bool>;
    using ProblemMap = QMap<FixableProblem::Key, FixableProblem>;
    using EventCache = QHash<QUuid, QList<InputEvent>>;

    // The collaborators, owned by whoever made the model and outliving it.
    // A missing one means that part of the user interface is not there:
    // nothing is shown, registered or opened.
    struct Services
    {
        ToastSink *toasts = nullptr;
        HotKeyRegistry *hotKeys = nullptr;
        PermissionProbe *permissions = nullptr;
        AnalysisProviders *providers = nullptr;
        AppWindows *windows = nullptr;
        ToolWheelPanel *toolWheel = nullptr;
        TimerSource *timers = nullptr;
        const platform::Clock *clock = nullptr;
        // The system's beep for refused actions.
        std::function<void()> beep;
        // The screen recorder, the clip cutter and the input-event log.
        CaptureEngines *capture = nullptr;
        InputLog *input = nullptr;
        // Plays a named sound ("Tink", "Morse").
        std::function<void(const QString &name)> playSound;
        // Opens the quick capture window for a capture: its id, its number
        // and the buffer's length in seconds.
        std::function<void(const QUuid &id, qint64 number, double bufferSeconds)> showQuickWindow;
    };

    // With deferLibraryLoad, restores only the active project from the
    // settings; start-up loads the library later. Without it, loads the
    // library now, on this thread.
    AppModel(AppSettings &settings, const LibraryStore &store, Services services,
             bool deferLibraryLoad = true, QObject *parent = nullptr);
    ~AppModel() override;

    AppSettings &settings() const { return m_settings; }
    const LibraryStore &store() const { return m_store; }

    // Every project, as kept in projects.json.
    const QList<Project> &projects() const { return m_projects; }
    // The project new recordings and captures belong to; also written to the setting.
    const std::optional<QUuid> &activeProjectID() const { return m_activeProjectID; }
    // The library's recording sessions, newest first as loaded.
    const QList<Session> &sessions() const { return m_sessions; }
    // Every capture of the library.
    const QList<BugCapture> &bugs() const { return m_bugs; }
    const std::optional<QUuid> &selectedSessionID() const { return m_selectedSessionID; }
    const std::optional<QUuid> &selectedProjectID() const { return m_selectedProjectID; }
    const std::optional<QUuid> &selectedBugID() const { return m_selectedBugID; }
    // The capture player fills its window.
    bool cinemaMode() const { return m_cinemaMode; }
    RecordingState recordingState() const { return m_recordingState; }
    // The recording interface runs without capturing anything.
    bool isFakeRecording() const { return m_isFakeRecording; }
    const std::optional<CaptureSource> &activeSource() const { return m_activeSource; }
    const std::optional<QUuid> &activeSessionID() const { return m_activeSessionID; }
    // Host-clock seconds at which the running recording started.
    const std::optional<double> &recordingStartHost() const { return m_recordingStartHost; }
    double bufferedSeconds() const { return m_bufferedSeconds; }
    double recordedElapsedSeconds() const { return m_recordedElapsedSeconds; }
    // The last recording error, shown to the user.
    const std::optional<QString> &lastError() const { return m_lastError; }
    bool inputLoggingActive() const { return m_inputLoggingActive; }
    bool inputTapInstalled() const { return m_inputTapInstalled; }
    // Whether each permission's facility works.
    const PermissionMap &permissionStatus() const { return m_permissionStatus; }
    // Whether the system holds an answer for each permission.
    const PermissionMap &permissionAsked() const { return m_permissionAsked; }
    // The capture whose analysis runs; at most one.
    const std::optional<QUuid> &analysisActiveBugID() const { return m_analysisActiveBugID; }
    // Captures queued for analysis, in order.
    const QList<QUuid> &analysisPending() const { return m_analysisPending; }
    // Captures the review bar has already shown.
    const QSet<QUuid> &notchSeenBugIDs() const { return m_notchSeenBugIDs; }
    const std::optional<QUuid> &voiceNoteBugID() const { return m_voiceNoteBugID; }
    const std::optional<QUuid> &lastMarkedBugID() const { return m_lastMarkedBugID; }
    bool handsFreeActive() const { return m_handsFreeActive; }
    // The narration audio file being written.
    const std::optional<QString> &activeNarrationURL() const { return m_activeNarrationURL; }
    const std::optional<QUuid> &activeNarrationSessionID() const
    {
        return m_activeNarrationSessionID;
    }
    const QStringList &narrationGroup() const { return m_narrationGroup; }
    double narrationGroupStartHost() const { return m_narrationGroupStartHost; }
    // The current problems, at most one per key.
    const ProblemMap &problems() const { return m_problems; }
    SettingsTab settingsTab() const { return m_settingsTab; }
    bool mcpListening() const { return m_mcpListening; }
    bool browserConnected() const { return m_browserConnected; }
    qint64 cdpTabs() const { return m_cdpTabs; }
    bool isDrawing() const { return m_isDrawing; }
    bool sketchOnce() const { return m_sketchOnce; }
    ShapeKind drawTool() const { return m_drawTool; }
    const QString &drawColorHex() const { return m_drawColorHex; }
    double drawLineWidth() const { return m_drawLineWidth; }
    bool drawKeepVisible() const { return m_drawKeepVisible; }
    bool drawClickThrough() const { return m_drawClickThrough; }
    bool isFrozen() const { return m_isFrozen; }
    bool drawingConfigured() const { return m_drawingConfigured; }
    double lastAutoMarkHost() const { return m_lastAutoMarkHost; }
    // Input events per capture, read from events.json at most once.
    const EventCache &eventCache() const { return m_eventCache; }
    bool libraryLoaded() const { return m_libraryLoaded; }
    bool hasStartedUp() const { return m_hasStartedUp; }
    WheelTool activeWheelTool() const { return m_activeWheelTool; }
    // Captures still being exported and saved.
    qint64 pendingCaptureCount() const { return m_pendingCaptureCount; }
    bool captureJustTaken() const { return m_captureJustTaken; }
    // The analysis agent's check; absent when another provider is chosen.
    const std::optional<AgentStatus> &analysisAgentStatus() const { return m_analysisAgentStatus; }
    bool analysisAgentPreflightPassed() const { return m_analysisAgentPreflightPassed; }
    qint64 agentCheckGeneration() const { return m_agentCheckGeneration; }
    void setProjects(const QList<Project> &value)
    {
        assign(m_projects, value, &AppModel::projectsChanged);
    }
    void setSessions(const QList<Session> &value)
    {
        assign(m_sessions, value, &AppModel::sessionsChanged);
    }
    void setBugs(const QList<BugCapture> &value) { assign(m_bugs, value, &AppModel::bugsChanged); }
    void setSelectedSessionID(const std::optional<QUuid> &value)
    {
        assign(m_selectedSessionID, value, &AppModel::selectedSessionIDChanged);
    }
    void setSelectedProjectID(const std::optional<QUuid> &value)
    {
        assign(m_selectedProjectID, value, &AppModel::selectedProjectIDChanged);
    }
    void setSelectedBugID(const std::optional<QUuid> &value)
    {
        assign(m_selectedBugID, value, &AppModel::selectedBugIDChanged);
    }
    void setCinemaMode(bool value) { assign(m_cinemaMode, value, &AppModel::cinemaModeChanged); }
    void setRecordingState(RecordingState value)
    {
        assign(m_recordingState, value, &AppModel::recordingStateChanged);
    }
    void setIsFakeRecording(bool value)
    {
        assign(m_isFakeRecording, value, &AppModel::isFakeRecordingChanged);
    }
    void setActiveSource(const std::optional<CaptureSource> &value)
    {
        assign(m_activeSource, value, &AppModel::activeSourceChanged);
    }
    void setActiveSessionID(const std::optional<QUuid> &value)
    {
        assign(m_activeSessionID, value, &AppModel::activeSessionIDChanged);
    }
    void setRecordingStartHost(const std::optional<double> &value)
    {
        assign(m_recordingStartHost, value, &AppModel::recordingStartHostChanged);
    }
    void setBufferedSeconds(double value)
    {
        assign(m_bufferedSeconds, value, &AppModel::bufferedSecondsChanged);
    }
    void setRecordedElapsedSeconds(double value)
    {
        assign(m_recordedElapsedSeconds, value, &AppModel::recordedElapsedSecondsChanged);
    }
    void setLastError(const std::optional<QString> &value)
    {
        assign(m_lastError, value, &AppModel::lastErrorChanged);
    }
    void setInputLoggingActive(bool value)
    {
        assign(m_inputLoggingActive, value, &AppModel::inputLoggingActiveChanged);
    }
    void setInputTapInstalled(bool value)
    {
        assign(m_inputTapInstalled, value, &AppModel::inputTapInstalledChanged);
    }
    void setPermissionStatus(const PermissionMap &value)
    {
        assign(m_permissionStatus, value, &AppModel::permissionStatusChanged);
    }
    void setPermissionAsked(const PermissionMap &value)
    {
        assign(m_permissionAsked, value, &AppModel::permissionAskedChanged);
    }
    void setAnalysisActiveBugID(const std::optional<QUuid> &value)
    {
        assign(m_analysisActiveBugID, value, &AppModel::analysisActiveBugIDChanged);
    }
    void setAnalysisPending(const QList<QUuid> &value)
    {
        assign(m_analysisPending, value, &AppModel::analysisPendingChanged);
    }
    void setNotchSeenBugIDs(const QSet<QUuid> &value)
    {
        assign(m_notchSeenBugIDs, value, &AppModel::notchSeenBugIDsChanged);
    }
    void setVoiceNoteBugID(const std::optional<QUuid> &value)
    {
        assign(m_voiceNoteBugID, value, &AppModel::voiceNoteBugIDChanged);
    }
    void setLastMarkedBugID(const std::optional<QUuid> &value)
    {
        assign(m_lastMarkedBugID, value, &AppModel::lastMarkedBugIDChanged);
    }
    void setHandsFreeActive(bool value)
    {
        assign(m_handsFreeActive, value, &AppModel::handsFreeActiveChanged);
    }
    void setActiveNarrationURL(const std::optional<QString> &value)
    {
        assign(m_activeNarrationURL, value, &AppModel::activeNarrationURLChanged);
    }
    void setActiveNarrationSessionID(const std::optional<QUuid> &value)
    {
        assign(m_activeNarrationSessionID, value, &AppModel::activeNarrationSessionIDChanged);
    }
    void setNarrationGroup(const QStringList &value)
    {
        assign(m_narrationGroup, value, &AppModel::narrationGroupChanged);
    }
    void setNarrationGroupStartHost(double value)
    {
        assign(m_narrationGroupStartHost, value, &AppModel::narrationGroupStartHostChanged);
    }
    void setProblems(const ProblemMap &value)
    {
        assign(m_problems, value, &AppModel::problemsChanged);
    }
    void setSettingsTab(SettingsTab value)
    {
        assign(m_settingsTab, value, &AppModel::settingsTabChanged);
    }
    void setMcpListening(bool value)
    {
        assign(m_mcpListening, value, &AppModel::mcpListeningChanged);
    }
    void setBrowserConnected(bool value)
    {
        assign(m_browserConnected, value, &AppModel::browserConnectedChanged);
    }
    void setCdpTabs(qint64 value) { assign(m_cdpTabs, value, &AppModel::cdpTabsChanged); }
    void setIsDrawing(bool value) { assign(m_isDrawing, value, &AppModel::isDrawingChanged); }
    void setSketchOnce(bool value) { assign(m_sketchOnce, value, &AppModel::sketchOnceChanged); }
    void setDrawTool(ShapeKind value) { assign(m_drawTool, value, &AppModel::drawToolChanged); }
    void setDrawColorHex(const QString &value)
    {
        assign(m_drawColorHex, value, &AppModel::drawColorHexChanged);
    }
    void setDrawLineWidth(double value)
    {
        assign(m_drawLineWidth, value, &AppModel::drawLineWidthChanged);
    }
    void setDrawKeepVisible(bool value)
    {
        assign(m_drawKeepVisible, value, &AppModel::drawKeepVisibleChanged);
    }
    void setDrawClickThrough(bool value)
    {
        assign(m_drawClickThrough, value, &AppModel::drawClickThroughChanged);
    }
    void setIsFrozen(bool value) { assign(m_isFrozen, value, &AppModel::isFrozenChanged); }
    void setDrawingConfigured(bool value)
    {
        assign(m_drawingConfigured, value, &AppModel::drawingConfiguredChanged);
    }
    void setLastAutoMarkHost(double value)
    {
        assign(m_lastAutoMarkHost, value, &AppModel::lastAutoMarkHostChanged);
    }
    void setEventCache(const EventCache &value)
    {
        assign(m_eventCache, value, &AppModel::eventCacheChanged);
    }
    void setLibraryLoaded(bool value)
    {
        assign(m_libraryLoaded, value, &AppModel::libraryLoadedChanged);
    }
    void setHasStartedUp(bool value)
    {
        assign(m_hasStartedUp, value, &AppModel::hasStartedUpChanged);
    }
    void setActiveWheelTool(WheelTool value)
    {
        assign(m_activeWheelTool, value, &AppModel::activeWheelToolChanged);
    }
    void setPendingCaptureCount(qint64 value)
    {
        assign(m_pendingCaptureCount, value, &AppModel::pendingCaptureCountChanged);
    }
    void setCaptureJustTaken(bool value)
    {
        assign(m_captureJustTaken, value, &AppModel::captureJustTakenChanged);
    }
    void setAnalysisAgentStatus(const std::optional<AgentStatus> &value)
    {
        assign(m_analysisAgentStatus, value, &AppModel::analysisAgentStatusChanged);
    }
    void setAnalysisAgentPreflightPassed(bool value)
    {
        assign(m_analysisAgentPreflightPassed, value,
               &AppModel::analysisAgentPreflightPassedChanged);
    }
    void setAgentCheckGeneration(qint64 value)
    {
        assign(m_agentCheckGeneration, value, &AppModel::agentCheckGenerationChanged);
    }
    // Sets the field and writes the id's upper-case text (empty for none)
    // to the setting, also when the value is unchanged.
    void setActiveProjectID(const std::optional<QUuid> &value);

    // --- Start-up (AppModel_startUp.cpp)

    // Loads the library in the background, then repairs what an abrupt end
    // left behind, reads the permissions, registers the hot keys, checks the
    // analysis agent and queues interrupted analyses again. Only the first
    // call does anything.
    void startUp();
    // Puts a loaded library into the model.
    void applyLoadedLibrary(const QList<Session> &sessions, const QList<BugCapture> &captures,
                            const QList<Project> &projects);
    // The repairs and checks that follow a loaded library.
    void finishStartUp();
    // Whether the start-up load is running.
    bool isLoadingLibrary() const { return m_libraryLoad != nullptr; }

    // --- Problems (AppModel_problems.cpp)

    // Stores the problem under its key and tells the user with a toast
    // (when allowed and the problem is new). Permission problems are not
    // stored: they open the setup window at its permissions step. A problem
    // of the analysis provider waits until setup is complete.
    void reportProblem(const FixableProblem &problem, bool toastAllowed, double duration = 10);
    void clearProblem(FixableProblem::Key key);
    // The fix of a problem: a system place checks the permissions again; a
    // project place makes its project active (when it exists) and opens the
    // project window at the section.
    void openProblemPlace(const FixableProblem::Place &place);
    // Where a capture's analysis is set up: the analysis section of its
    // session's project.
    FixableProblem::Place analysisSettingsPlace(const BugCapture &capture) const;

    // --- Projects (AppModel_projects.cpp)

    std::optional<Project> projectWithID(const std::optional<QUuid> &id) const;
    // The session's project; a session without one, or whose project was
    // deleted, belongs to the first project.
    std::optional<Project> projectForSession(const Session &session) const;
    // The active project, else the first, else none.
    std::optional<Project> activeProject() const;
    // Writes projects.json; a failure becomes the library problem.
    void saveProjects();

    // --- Captures (AppModel_captures.cpp)

    std::optional<Session> session(const QUuid &id) const;
    std::optional<BugCapture> bug(const QUuid &id) const;
    // The project's sessions in library order; the first project also holds
    // the sessions of no project or of a deleted one.
    QList<Session> sessionsInProject(const QUuid &projectID) const;
    QList<BugCapture> bugsInProject(const QUuid &projectID) const;
    // Without the captures whose analysis found nothing to report.
    QList<BugCapture> visibleBugs() const;
    QList<BugCapture> visibleBugsInProject(const QUuid &projectID) const;
    // The capture's folder; none when its session is unknown.
    std::optional<QString> bugFolderURL(const BugCapture &capture) const;
    // The capture's events, read now when not yet cached.
    QList<InputEvent> events(const BugCapture &capture);
    // Fills the cache with the capture's events, read on a worker thread;
    // two loads of one capture share one read.
    QCoro::Task<void> loadEvents(BugCapture capture);

    // Writes bug.json of capture as given; a failure becomes the library
    // problem.
    void saveBug(const BugCapture &capture);
    // Replaces the capture with the same id and writes it; nothing for an
    // unknown id.
    void updateBug(const BugCapture &capture);
    // Nothing when no capture has that id.
    std::optional<BugBinding> bugBinding(const QUuid &id);
    BugCapture bugForBinding(const QUuid &id) const;
    // Stores the edit and writes the capture 0.6 s after the last edit.
    void setBugFromBinding(const BugCapture &capture);
    bool hasPendingSave(const QUuid &id) const;
    // Removes the capture's folder, then the capture from every list and
    // map. When the folder cannot be removed, the capture stays where it was,
    // in the analysis queue too, and the library problem is shown.
    void deleteBug(const QUuid &id);

    // --- Analysis queue and agent (AppModel_analysis.cpp)

    // Queues the capture's analysis, or parks it waiting for a provider when
    // none can be made.
    void queueAnalysis(const QUuid &id);
    // Sets the status; a failure is also recorded in the analysis record.
    void setBugStatus(const QUuid &id, const BugStatus &status);
    // Starts the next queued analysis unless one runs.
    void startNextAnalysis();
    // Who runs an analysis once startNextAnalysis took its capture.
    void setAnalysisRunner(std::function<void(const QUuid &)> runner);
    // Checks the chosen analysis agent; its probe answers later. A newer
    // check drops the answers of older ones.
    void checkAnalysisAgent(bool toastAllowed);

    // --- Permissions and hot keys (AppModel_hotKeys.cpp)

    void refreshPermissions();
    // Registers the capture hot key (a refusal is the hotKey problem), then
    // the tool-wheel hot key.
    void registerCaptureHotKey();
    // A refusal is only logged.
    void registerToolWheelHotKey();
    // Stores and registers a new capture hot key; a refused one puts the
    // previous key back and becomes the hotKey problem.
    void setCaptureHotKey(const HotKeyCombo &combo);
    void captureHotKeyHandler();
    void handleToolWheelHotKey();
    // Opens the markup tool wheel; it needs a running recording.
    void showToolWheel();

    // --- Recording (AppModel_recording.cpp)

    // The longest a stop waits for captures still being saved; captures
    // still saving then are marked failed.
    static constexpr double pendingCaptureWaitLimit = 90.0;

    // Starts a rolling recording of source. Refused while the last one is
    // still being saved; every failure is shown and leaves the model idle.
    void startRecording(const CaptureSource &source);
    // Takes down the running recording, waits (bounded) for the captures
    // being saved, clears the buffer and closes the session. Nothing unless
    // a recording runs.
    QCoro::Task<void> stopRecording();
    // Keeps the elapsed and buffered times current; once a second.
    void bufferTick();
    // Loads and caches what can be recorded, then re-reads the permissions.
    // Throws when it cannot be read; the cache keeps its value then.
    AvailableContent loadAvailableContent();
    const std::optional<AvailableContent> &availableContent() const { return m_availableContent; }
    // The active project; without one, a new "My Project", made active and saved.
    Project recordingProject(const QString &sourceDescription);
    // How far back input events must be kept: 5 s before the oldest segment.
    static std::optional<double> retentionFloor(const SegmentStore &store);
    // The screen stream ended by itself while recording: says why and stops.
    void handleStreamStopped(const std::optional<QString> &reason);
    // The checks run a little after a start, for that session's recording.
    void checkInputCapture(const QUuid &sessionID);
    void checkBrowserConnection(const QUuid &sessionID);
    bool hasRecorder() const { return m_recorder != nullptr; }
    // The recording's name for the user: a display's or application's name,
    // a window's title.
    static QString displayName(const CaptureSource &source);

    // --- Quitting (AppModel_quit.cpp)

    // How long a quit waits, from its start, for the recording to stop and
    // the captures being saved; then it goes on without them.
    static constexpr double quitWaitLimit = 90.0;
    static constexpr double quitPollInterval = 0.15;

    // Before the application ends: stops a running recording, waits
    // (bounded) until nothing is being saved, then writes the deferred saves.
    QCoro::Task<void> prepareForQuit();
    // Writes at once every capture whose save after an edit is still waiting.
    void flushPendingSaves();

    // --- Marking (AppModel_marking.cpp)

    // The one mark operation of every trigger.
    void markBug(const MarkRequest &request = {});

    // The label of a combination in texts: "Ctrl+Alt+B".
    static QString hotKeyLabel(const HotKeyCombo &combo);

    // --- Hand-off (AppModel_handoff.cpp)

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
    void setHandoffTools(HandoffTools tools);

    // Hands an analysed capture to its fixer: an Amp orb run, a Claude Code
    // run or the queue agents read over the MCP server.
    void startHandoff(const QUuid &id);
    // The analysed captures, oldest first; without includeAll only those
    // found to be an issue whose hand-off is absent or pending.
    QList<BugCapture> pendingHandoffs(bool includeAll) const;
    // The brief an agent reads for the capture; nothing for an unknown id.
    std::optional<QString> handoffMarkdown(const QUuid &id);
    // At most one run per capture: a new start stops the one still running.
    void startClaudeCodeFix(const QUuid &id, const std::optional<Project> &project);
    void startAmpOrbFix(const QUuid &id, const std::optional<Project> &project);
    bool hasClaudeCodeRun(const QUuid &id) const;
    bool hasAmpOrbRun(const QUuid &id) const;
    // Fix runs whose task has not ended yet, stopped and replaced ones too.
    int fixTasksRunning() const;
    // Stops the capture's fix runs (when it is deleted), or every run (when
    // the application quits); what they leave is ignored.
    void stopFixRuns(const QUuid &id);
    void stopAllFixRuns();

    // Starts the MCP server when it is switched on and none runs; listening
    // is confirmed later, in mcpListening.
    void startMCPServer();
    void stopMCPServer();
    MCPServer *mcpServer() const;
    // The model as the MCP tools see it.
    HandoffCaptures &handoffCaptures();
    // The MCP tools' write of a capture: replaces and saves it; returns why
    // the save failed (also shown as the library problem), or nothing.
    std::optional<QString> updateBugForAgent(const BugCapture &capture);

public slots:
    // A write of the library or the settings failed where no operation of
    // the model could report it: the library problem with that message.
    void reportLibraryWriteFailure(const QString &message);

signals:
    void projectsChanged();
    void activeProjectIDChanged();
    void sessionsChanged();
    void bugsChanged();
    void selectedSessionIDChanged();
    void selectedProjectIDChanged();
    void selectedBugIDChanged();
    void cinemaModeChanged();
    void recordingStateChanged();
    void isFakeRecordingChanged();
    void activeSourceChanged();
    void activeSessionIDChanged();
    void recordingStartHostChanged();
    void bufferedSecondsChanged();
    void recordedElapsedSecondsChanged();
    void lastErrorChanged();
    void inputLoggingActiveChanged();
    void inputTapInstalledChanged();
    void permissionStatusChanged();
    void permissionAskedChanged();
    void analysisActiveBugIDChanged();
    void analysisPendingChanged();
    void notchSeenBugIDsChanged();
    void voiceNoteBugIDChanged();
    void lastMarkedBugIDChanged();
    void handsFreeActiveChanged();
    void activeNarrationURLChanged();
    void activeNarrationSessionIDChanged();
    void narrationGroupChanged();
    void narrationGroupStartHostChanged();
    void problemsChanged();
    void settingsTabChanged();
    void mcpListeningChanged();
    void browserConnectedChanged();
    void cdpTabsChanged();
    void isDrawingChanged();
    void sketchOnceChanged();
    void drawToolChanged();
    void drawColorHexChanged();
    void drawLineWidthChanged();
    void drawKeepVisibleChanged();
    void drawClickThroughChanged();
    void isFrozenChanged();
    void drawingConfiguredChanged();
    void lastAutoMarkHostChanged();
    void eventCacheChanged();
    void libraryLoadedChanged();
    void hasStartedUpChanged();
    void activeWheelToolChanged();
    void pendingCaptureCountChanged();
    void captureJustTakenChanged();
    void analysisAgentStatusChanged();
    void analysisAgentPreflightPassedChanged();
    void agentCheckGenerationChanged();

private:
    template<class T, class Signal> void assign(T &field, const T &value, Signal changed)
    {
        if (field == value)
            return;
        field = value;
        emit(this->*changed)();
    }

    void showToast(const Toast &toast);
    void beep();
    void playSound(const QString &name);
    // Finishes after seconds of the timer source.
    QFuture<void> delay(double seconds);
    void failStart(const QString &description, bool permissionDenied);
    void scheduleBufferTick();
    void scheduleStartChecks(const QUuid &sessionID);
    void writeSessionFile(const Session &session, bool reportFailure);
    static QCoro::Task<void> saveMarkedCapture(QPointer<AppModel> model, QUuid id, Session session,
                                               std::shared_ptr<RecordingEngine> recorder,
                                               double markHost, double preRoll, double postRoll,
                                               std::optional<double> spokenStartHost,
                                               qint64 number);
    QCoro::Task<void> exportCapture(QUuid id, Session session,
                                    std::shared_ptr<RecordingEngine> recorder, double markHost,
                                    double preRoll, double postRoll,
                                    std::optional<double> spokenStartHost);
    bool discardIfDeleted(const QUuid &id, const QString &folder);
    double hostTime() const;
    QDateTime now() const;
    std::shared_ptr<const AIProvider> makeProvider() const;

    void loadLibraryInBackground();
    void closeOpenSessions();
    void repairCaptures();
    void markFailed(const QUuid &id, const QString &message);

    // Reports the library problem for a capture operation ("Saving",
    // "Deleting") that failed with reason.
    void reportCaptureWriteFailure(const QString &verb, const BugCapture &capture,
                                   const QString &reason);
    void storeBugInPlace(const BugCapture &capture);
    static QCoro::Task<void> runAgentProbe(QPointer<AppModel> model,
                                           std::shared_ptr<const AIProvider> provider,
                                           qint64 generation);
    bool registerCaptureSlot(const HotKeyCombo &combo);

    AppSettings &m_settings;
    const LibraryStore &m_store;
    Services m_services;

    std::function<void(const QUuid &)> m_analysisRunner;
    QHash<QUuid, std::shared_ptr<ScheduledCall>> m_saveTasks;
    QHash<QUuid, QFuture<QList<InputEvent>>> m_eventLoadTasks;
    QFutureWatcher<LibraryContents> *m_libraryLoad = nullptr;
    std::shared_ptr<RecordingEngine> m_recorder;
    std::optional<AvailableContent> m_availableContent;
    std::shared_ptr<ScheduledCall> m_bufferTimer;
    QList<std::shared_ptr<ScheduledCall>> m_delays;

    QList<Project> m_projects;
    std::optional<QUuid> m_activeProjectID;
    QList<Session> m_sessions;
    QList<BugCapture> m_bugs;
    std::optional<QUuid> m_selectedSessionID;
    std::optional<QUuid> m_selectedProjectID;
    std::optional<QUuid> m_selectedBugID;
    bool m_cinemaMode = false;
    RecordingState m_recordingState = RecordingState::idle;
    bool m_isFakeRecording = false;
    std::optional<CaptureSource> m_activeSource;
    std::optional<QUuid> m_activeSessionID;
    std::optional<double> m_recordingStartHost;
    double m_bufferedSeconds = 0;
    double m_recordedElapsedSeconds = 0;
    std::optional<QString> m_lastError;
    bool m_inputLoggingActive = false;
    bool m_inputTapInstalled = false;
    PermissionMap m_permissionStatus;
    PermissionMap m_permissionAsked;
    std::optional<QUuid> m_analysisActiveBugID;
    QList<QUuid> m_analysisPending;
    QSet<QUuid> m_notchSeenBugIDs;
    std::optional<QUuid> m_voiceNoteBugID;
    std::optional<QUuid> m_lastMarkedBugID;
    bool m_handsFreeActive = false;
    std::optional<QString> m_activeNarrationURL;
    std::optional<QUuid> m_activeNarrationSessionID;
    QStringList m_narrationGroup;
    double m_narrationGroupStartHost = 0;
    ProblemMap m_problems;
    SettingsTab m_settingsTab = SettingsTab::recording;
    bool m_mcpListening = false;
    bool m_browserConnected = false;
    qint64 m_cdpTabs = 0;
    bool m_isDrawing = false;
    bool m_sketchOnce = false;
    ShapeKind m_drawTool = ShapeKind::freehand;
    QString m_drawColorHex = QStringLiteral("FF3B30");
    double m_drawLineWidth = 6.0;
    bool m_drawKeepVisible = false;
    bool m_drawClickThrough = false;
    bool m_isFrozen = false;
    bool m_drawingConfigured = false;
    double m_lastAutoMarkHost = 0;
    EventCache m_eventCache;
    bool m_libraryLoaded = false;
    bool m_hasStartedUp = false;
    WheelTool m_activeWheelTool = WheelTool::pen;
    qint64 m_pendingCaptureCount = 0;
    bool m_captureJustTaken = false;
    std::optional<AgentStatus> m_analysisAgentStatus;
    bool m_analysisAgentPreflightPassed = false;
    qint64 m_agentCheckGeneration = 0;

    // Hand-off: the MCP server and the fix runs (AppModel_handoff.cpp).
    struct Handoff;
    struct HandoffDeleter
    {
        void operator()(Handoff *handoff) const;
    };
    std::unique_ptr<Handoff, HandoffDeleter> m_handoff;
    Handoff &handoff();
    void handleMCPState(quint64 generation, bool ready, bool failed, const QString &message);
    void followAmpOrbRun(const QUuid &id, quint64 serial);
    void changeHandoff(const QUuid &id, const std::function<void(HandoffInfo &)> &change);
    static QCoro::Task<void> runClaudeCodeFix(QPointer<AppModel> model, QUuid id, qint64 number,
                                              std::optional<Project> project, QString folder,
                                              quint64 serial);
};

} // namespace tollix
