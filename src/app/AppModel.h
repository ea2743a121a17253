#pragma once

#include "app/AgentStatus.h"
#include "app/FixableProblem.h"
#include "app/MarkRequest.h"
#include "app/MarkupOverlays.h"
#include "app/QuickCaptureState.h"
#include "app/QuickWindowActions.h"
#include "capture/AudioInputDevices.h"
#include "capture/AvailableContent.h"
#include "capture/SegmentInfo.h"
#include "input/HotKeyManager.h"
#include "input/PermissionKind.h"
#include "input/RecordingState.h"
#include "model/AgentCLI.h"
#include "model/BugCapture.h"
#include "model/CaptureSource.h"
#include "model/HotKeyCombo.h"
#include "model/InputEvent.h"
#include "model/NewProjectChoices.h"
#include "model/ObservableProperty.h"
#include "model/Project.h"
#include "model/Session.h"
#include "model/SettingsTab.h"
#include "model/ShapeKind.h"
#include "model/WheelTool.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRect>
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

class AnalysisProviders;
class AppSettings;
class AppWindows;
class BrowserBridge;
class BrowserCaptureController;
class CaptureEngines;
class InputLog;
class RecordingEngine;
class SegmentStore;
class SpeechEngines;
class HotKeyRegistry;
class LibraryStore;
class MarkupOverlays;
class PermissionProbe;
class SavedCaptureState;
class ToastSink;
class ToolWheelPanel;
struct LibraryContents;
struct UnreadableFile;
struct Toast;
class Toasts;
class TrackerClient;
class TrackerCredentialStore;

namespace platform {
class ScheduledCall;
class TimerSource;
class Clock;
} // namespace platform

class AppModel;
class AgentScanController;
class ProblemsController;

class HandoffController;
class VoiceNoteController;
class NarrationController;
class ModelNarrationHub;
class ModelVoiceNoteHub;
class ModelHandoffHub;
class ModelProjectsHub;
class ProjectsController;
class AnalysisController;
class ModelAnalysisHub;
class AnalysisRunController;
class ModelAnalysisRunHub;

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
        platform::TimerSource *timers = nullptr;
        const platform::Clock *clock = nullptr;
        // The system's beep for refused actions.
        std::function<void()> beep;
        // The screen recorder, the clip cutter and the input-event log.
        CaptureEngines *capture = nullptr;
        InputLog *input = nullptr;
        // The drawing overlay and the freeze picture.
        MarkupOverlays *markup = nullptr;
        // Shows a file or folder selected in the file manager.
        std::function<void(const QString &path)> revealFile;
        // The session narrator and the voice-note recorder.
        SpeechEngines *speech = nullptr;
        // Plays a named sound ("Tink", "Morse").
        std::function<void(const QString &name)> playSound;
        // The debugging browser's bridge.
        BrowserBridge *browser = nullptr;
    };

    // With deferLibraryLoad, restores only the active project from the
    // settings; start-up loads the library later. Without it, loads the
    // library now, on this thread.
    AppModel(AppSettings &settings, const LibraryStore &store, Services services,
             bool deferLibraryLoad = true, QObject *parent = nullptr);
    ~AppModel() override;

    AppSettings &settings() const { return m_settings; }
    // The browser's part of recording.
    BrowserCaptureController &browserCapture() const { return *m_browserCapture; }
    ProblemsController &fixableProblems() const { return *m_problems; }
    const LibraryStore &store() const { return m_store; }

    // The feature controllers, made with the model and living as long as it.
    AgentScanController &agentScan() const { return *m_agentScan; }
    HandoffController &handoff() const { return *m_handoff; }
    VoiceNoteController &voiceNotes() const { return *m_voiceNotes; }
    NarrationController &narration() const { return *m_narration; }
    AnalysisController &analysis() const { return *m_analysis; }
    AnalysisRunController &analysisRuns() const { return *m_analysisRuns; }

    // The projects and the active one, their edits and their muted errors.
    ProjectsController &projectsController() const { return *m_projectsController; }
    // The projects controller's list and active project, also signalled here.
    const QList<Project> &projects() const;
    void setProjects(const QList<Project> &value);
    Q_SIGNAL void projectsChanged();
    const std::optional<QUuid> &activeProjectID() const;
    // The library's recording sessions, newest first as loaded.
    TOLLIX_OBSERVABLE(QList<Session>, sessions, setSessions)
    // Every capture of the library.
    TOLLIX_OBSERVABLE(QList<BugCapture>, bugs, setBugs)
    TOLLIX_OBSERVABLE(std::optional<QUuid>, selectedSessionID, setSelectedSessionID)
    TOLLIX_OBSERVABLE(std::optional<QUuid>, selectedProjectID, setSelectedProjectID)
    TOLLIX_OBSERVABLE(std::optional<QUuid>, selectedBugID, setSelectedBugID)
    // The capture player fills its window.
    TOLLIX_OBSERVABLE(bool, cinemaMode, setCinemaMode, false)
    TOLLIX_OBSERVABLE(RecordingState, recordingState, setRecordingState, RecordingState::idle)
    // The recording interface runs without capturing anything.
    TOLLIX_OBSERVABLE(bool, isFakeRecording, setIsFakeRecording, false)
    TOLLIX_OBSERVABLE(std::optional<CaptureSource>, activeSource, setActiveSource)
    TOLLIX_OBSERVABLE(std::optional<QUuid>, activeSessionID, setActiveSessionID)
    // Host-clock seconds at which the running recording started.
    TOLLIX_OBSERVABLE(std::optional<double>, recordingStartHost, setRecordingStartHost)
    TOLLIX_OBSERVABLE(double, bufferedSeconds, setBufferedSeconds, 0)
    TOLLIX_OBSERVABLE(double, recordedElapsedSeconds, setRecordedElapsedSeconds, 0)
    // The last recording error, shown to the user.
    TOLLIX_OBSERVABLE(std::optional<QString>, lastError, setLastError)
    TOLLIX_OBSERVABLE(bool, inputLoggingActive, setInputLoggingActive, false)
    TOLLIX_OBSERVABLE(bool, inputTapInstalled, setInputTapInstalled, false)
    // Whether each permission's facility works.
    TOLLIX_OBSERVABLE(PermissionMap, permissionStatus, setPermissionStatus)
    // Whether the system holds an answer for each permission.
    TOLLIX_OBSERVABLE(PermissionMap, permissionAsked, setPermissionAsked)
    // Captures the review bar has already shown.
    TOLLIX_OBSERVABLE(QSet<QUuid>, notchSeenBugIDs, setNotchSeenBugIDs)
    TOLLIX_OBSERVABLE(std::optional<QUuid>, lastMarkedBugID, setLastMarkedBugID)
    TOLLIX_OBSERVABLE(SettingsTab, settingsTab, setSettingsTab, SettingsTab::recording)
    TOLLIX_OBSERVABLE(bool, browserConnected, setBrowserConnected, false)
    TOLLIX_OBSERVABLE(qint64, cdpTabs, setCdpTabs, 0)
    TOLLIX_OBSERVABLE(bool, isDrawing, setIsDrawing, false)
    TOLLIX_OBSERVABLE(bool, sketchOnce, setSketchOnce, false)
    TOLLIX_OBSERVABLE(ShapeKind, drawTool, setDrawTool, ShapeKind::freehand)
    TOLLIX_OBSERVABLE(QString, drawColorHex, setDrawColorHex, QStringLiteral("FF3B30"))
    TOLLIX_OBSERVABLE(double, drawLineWidth, setDrawLineWidth, 6.0)
    TOLLIX_OBSERVABLE(bool, drawKeepVisible, setDrawKeepVisible, false)
    TOLLIX_OBSERVABLE(bool, drawClickThrough, setDrawClickThrough, false)
    TOLLIX_OBSERVABLE(bool, isFrozen, setIsFrozen, false)
    TOLLIX_OBSERVABLE(bool, drawingConfigured, setDrawingConfigured, false)
    TOLLIX_OBSERVABLE(double, lastAutoMarkHost, setLastAutoMarkHost, 0)
    // Input events per capture, read from events.json when first needed and
    // let go when another capture is selected.
    TOLLIX_OBSERVABLE(EventCache, eventCache, setEventCache)
    TOLLIX_OBSERVABLE(bool, libraryLoaded, setLibraryLoaded, false)
    TOLLIX_OBSERVABLE(bool, hasStartedUp, setHasStartedUp, false)
    TOLLIX_OBSERVABLE(WheelTool, activeWheelTool, setActiveWheelTool, WheelTool::pen)
    // Captures still being exported and saved.
    TOLLIX_OBSERVABLE(qint64, pendingCaptureCount, setPendingCaptureCount, 0)
    TOLLIX_OBSERVABLE(bool, captureJustTaken, setCaptureJustTaken, false)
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

    // --- Problems (the list and its rules: fixableProblems())

    // The fix of a problem: a system place checks the permissions again; a
    // project place makes its project active (when it exists) and opens the
    // project window at the section.
    void openProblemPlace(const FixableProblem::Place &place);
    // Where a capture's analysis is set up: the analysis section of its
    // session's project.
    FixableProblem::Place analysisSettingsPlace(const BugCapture &capture) const;

    // --- Projects, as the projects controller finds them (AppModel_projects.cpp)

    std::optional<Project> projectWithID(const std::optional<QUuid> &id) const;
    std::optional<Project> projectForSession(const Session &session) const;
    std::optional<Project> activeProject() const;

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
    // Sets the status; a failure is also recorded in the analysis record.
    void setBugStatus(const QUuid &id, const BugStatus &status);
    // Nothing when no capture has that id.
    std::optional<BugBinding> bugBinding(const QUuid &id);
    BugCapture bugForBinding(const QUuid &id) const;
    // Stores the edit and writes the capture 0.6 s after the last edit.
    void setBugFromBinding(const BugCapture &capture);
    bool hasPendingSave(const QUuid &id) const;
    // The MCP tools' write of a capture: replaces and saves it; returns why
    // the save failed (also shown as the library problem), or nothing.
    std::optional<QString> updateBugForAgent(const BugCapture &capture);
    // Removes the capture's folder, then the capture from every list and
    // map. When the folder cannot be removed, the capture stays where it was,
    // in the analysis queue too, and the library problem is shown.
    void deleteBug(const QUuid &id);

    // A provider's or tracker's failure text as it may be stored, logged and
    // shown: stored secrets and token-shaped texts masked.
    QString redactedFailure(const QString &text) const;

    // --- Issue filing and duplicates (AppModel_filing.cpp, AppModel_duplicates.cpp)

    // Files the capture in its project's tracker, or links the issue an
    // earlier capture of the same problem has. Concurrent calls for one
    // capture share one filing.
    QCoro::Task<IssueLink> fileIssue(QUuid id);
    // What a failed filing says to the user.
    static QString filingFailureText(const std::exception_ptr &failure);
    // The tracker problem for a failed filing; description is redacted here.
    void reportIssueFilingFailure(const QUuid &id, const QString &description);
    QStringList pastedImageURLs(const BugCapture &capture) const;
    // Where the tracker clients find their credentials; the user's keyring
    // unless set.
    void setTrackerCredentials(std::shared_ptr<const TrackerCredentialStore> store);
    // Earlier confirmed reports of the capture's project, newest first.
    QList<BugCapture> knownReportCaptures(const BugCapture &capture, qsizetype maximum) const;
    // The link an earlier capture of the same problem has in tracker, copied
    // onto the capture; none when there is none.
    QCoro::Task<std::optional<IssueLink>> linkFiledDuplicate(QUuid id, QString tracker);
    // Newest first by createdAt; equal dates keep their order.
    static void sortedNewestFirst(QList<BugCapture> &captures);

public:
    // --- Menu bar (AppModel_menuBar.cpp)

    // Records the active project's remembered source; asks for a source
    // (sourcePickerRequested) when there is none or it is not on screen now.
    // Nothing unless idle. The lists are read off the main thread; a second
    // request while they are read is dropped.
    void startRecordingWithProjectSource();
    // Shows the mark in the tray for 2.4 s after the newest mark.
    void pulseCaptureJustTaken();
    qint64 captureJustTakenGeneration() const { return m_captureJustTakenGeneration; }
    // Over every capture, hidden automatic ones included.
    qint64 savedForLaterBugs() const;
    // A mark was just taken, or a capture is still being saved.
    bool hasCaptureActivity() const;
    // Some capture is queued for or in analysis.
    bool hasAnalysisInProgress() const;
    // Brings the Bugs window to the front (bugsWindowRequested).
    void openBugsWindow();

    // What a new project can record, by kind: browser windows, displays,
    // applications with windows (browsers and Tollix left out), and the
    // given tabs of the running Chromium-family browser. Never fails: what
    // cannot be read leaves its list empty, except the displays, which then
    // come from the screens Qt knows.
    QMap<RecordingSourceKind, QList<RecordingSourceOption>>
    loadCaptureSourceChoices(const QList<BrowserTab> &tabs = {});
    // The part of a browser window's title before the first " - ", " – ",
    // " — " or " | ", trimmed of spaces and tabs.
    static QString shortTitle(const QString &title);
    // Whether a window class belongs to a web browser.
    static bool isBrowserClass(const QString &bundleID);

    // A new project with the choices, made active and saved.
    Project createProject(const NewProjectChoices &choices);
    void setIssueTracker(const std::optional<IssueProvider> &provider, const QUuid &projectID);
    void setFixTarget(const std::optional<FixTarget> &target, const Project &project);
    // Selects the capture, its session and its session's project in the
    // Bugs window.
    void selectBug(const BugCapture &capture);
    // Shows the capture in the Bugs window.
    void revealBug(const BugCapture &capture);
    QList<BugCapture> savedForLaterBugsInProject(const std::optional<QUuid> &projectID) const;
    // Free bytes for the user on the library's volume; none when unreadable.
    std::optional<qint64> availableDiskSpace() const;

    Q_SIGNAL void sourcePickerRequested();
    Q_SIGNAL void bugsWindowRequested();

private:
    qint64 m_captureJustTakenGeneration = 0;
    std::shared_ptr<platform::ScheduledCall> m_pulseEnd;

public:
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
    // Stores and grabs a new tool-wheel combination; a refused one puts the
    // previous combination back, without a problem.
    void setToolWheelHotKey(const HotKeyCombo &combo);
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
    // Without cached lists it reads them off the main thread first.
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
    // Lets the user point at a window or display, then records it. Refused
    // while the last recording is busy; one pick at a time.
    QCoro::Task<void> startRecordingByPointing();
    // Whether the picker is on screen.
    bool isPickingSource() const { return m_windowPick; }

    // Holds the recorded picture still, with a still image over the
    // recorded area, or lets it move again. Freezing needs a recording.
    void toggleFreeze(bool freeze);
    // Turns the drawing overlay on (needs a recording) or off.
    void setDrawingActive(bool active);
    // The recording's interface without recording anything. Only when idle
    // with nothing being saved.
    void startFakeRecording();
    void stopFakeRecording();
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

public:
    // --- Marking (AppModel_marking.cpp)

    // The one mark operation of every trigger.
    void markBug(const MarkRequest &request = {});
    // The quick capture window's starting state for a marked capture: the
    // recording's context, default evidence and the recent browser errors.
    std::unique_ptr<QuickCaptureState> quickCaptureState(const QUuid &bugID, qint64 number,
                                                         double bufferSeconds) const;
    // The unmuted browser errors of the last seconds, newest first.
    QList<InputEvent> recentBrowserErrors(double seconds, qsizetype limit) const;
    // Writes the window's choices and pasted pictures into its capture;
    // saving for later takes a queued capture out of the analysis queue. A
    // note or picture that comes after the capture's analysis started is
    // analysed again once that run ends, unless the report was edited.
    void commitQuickCapture(const QuickCaptureState &state);

    // The label of a combination in texts: "Ctrl+Alt+B".
    static QString hotKeyLabel(const HotKeyCombo &combo);

    // --- Bug files (AppModel_bugFiles.cpp)

    // Where the capture's voice note, evidence clip or evidence still lies,
    // whether or not the file exists; none without the name or the session.
    std::optional<QString> voiceNoteURL(const BugCapture &capture) const;
    std::optional<QString> evidenceClipURL(const BugCapture &capture) const;
    std::optional<QString> evidenceImageURL(const BugCapture &capture) const;
    // Removes the capture's voice note file and forgets it.
    void deleteVoiceNote(const QUuid &id);
    // Removes the item of that plain name inside folder; a failure is ignored.
    static void removeFile(const std::optional<QString> &fileName, const QString &folder);
    // Keeps start..end of the clip, clamped to it and at least half a
    // second long where the clip allows.
    void setTrim(const QUuid &id, double start, double end);
    // The labels of a comma-separated text, trimmed, without empty ones.
    static QStringList issueLabels(const QString &text);
    // Files the capture in its project's GitHub repository. Throws
    // IssueTrackerError ("Bug not found" for an unknown capture) and the
    // tracker's errors.
    QCoro::Task<IssueLink> fileGitHubIssue(QUuid id);
    // Writes the capture's bundle folder into destination and returns its
    // path. Throws IssueTrackerError ("Bug not found") and FileError.
    QCoro::Task<QString> exportBugBundle(QUuid id, QString destination);
    // Shows the capture's clip, else its folder, in the file manager.
    void revealInFinder(const QUuid &id);

    // --- Drawing overlay (AppModel_drawingOverlay.cpp)

    // Gives the drawing overlay, once, what it asks of the model: the
    // recorded area, the current tool, and what Escape, a finished stroke
    // and a placed note do.
    void configureDrawingOverlay();
    // The tool new strokes are drawn with: the chosen tool's shape, the
    // markup colour and line width.
    MarkupOverlays::DrawingTool currentDrawingTool() const;

public:
    // --- Quick capture window (AppModel_quickActions.cpp)

    // The fix targets to offer: Amp's orbs when its command-line tool is
    // set, then one local target per agent the last scan found; and the one
    // the analysis agent prefers.
    struct FixTargetChoices
    {
        QList<FixTarget> targets;
        std::optional<FixTarget> preferred;
    };
    FixTargetChoices fixTargetChoices();
    // The target preselected among targets: the active project's, else the
    // one last picked in a quick capture window, else the preferred one.
    std::optional<FixTarget> defaultFixTarget(const QList<FixTarget> &targets) const;
    // The microphones, and the dictation microphone setting when it is
    // among them.
    struct MicrophoneChoices
    {
        QList<AudioInputDevices::Device> devices;
        std::optional<QString> chosen;
    };
    MicrophoneChoices dictationMicrophones() const;
    // A new window's state for a marked capture, filled from the recording,
    // the active project and the user's earlier choices.
    std::unique_ptr<QuickCaptureState> newQuickCaptureState(const QUuid &bugID, qint64 number,
                                                            double bufferSeconds);
    void prepareQuickCaptureState(QuickCaptureState &state);
    QuickProjectDefaults quickProjectDefaults(const QuickCaptureState &state) const;
    QuickWindowActions makeQuickWindowActions();
    // Writes the pictures into the capture's folder as pasted-N.png, N
    // counting on from the names the capture lists, on a pool thread; the
    // names it writes, in order. A null picture keeps its number; a name
    // whose write fails later leaves the capture.
    QStringList savePastedScreenshots(const QList<QImage> &images, const BugCapture &capture);
    // Where the microphones come from; the sound server's list unless set.
    void setMicrophoneLister(std::function<QList<AudioInputDevices::Device>()> lister)
    {
        m_microphoneLister = std::move(lister);
    }

private:
    void toggleMarkupFromQuickWindow(bool keepOn);
    void dropUnwrittenScreenshots(const QUuid &id, const QStringList &planned,
                                  const QStringList &written);

    std::function<QList<AudioInputDevices::Device>()> m_microphoneLister;

public:
    // Tracker connections: whether each tracker is connected, which one a
    // project files to, the line shown beside a tracker in the settings, a
    // client built from the stored credentials, and disconnecting.
    // A tracker is connected while its stored credential reads back (for
    // GitHub, while a non-empty token is stored); nothing is asked of the
    // service.
    bool isTrackerConnected(IssueProvider tracker) const;
    // The project's tracker when it is connected, else GitHub when GitHub is.
    std::optional<IssueProvider> connectedTracker(const std::optional<Project> &project) const;
    QString trackerStatusText(IssueProvider tracker, const std::optional<Project> &project) const;
    // A fresh client from the stored credential, its sign-in renewed when
    // due. Throws TrackerError; GitHub files through its own connection.
    QCoro::Task<std::shared_ptr<TrackerClient>> makeTracker(IssueProvider tracker);
    // Deletes the stored secret, then the tracker's destinations in the
    // settings and the projects, and the tracker of the projects that filed
    // to it. When the keyring refuses the deletion nothing else changes
    // (the secret is still there) and the keyring's reason comes back.
    std::optional<QString> disconnectTracker(IssueProvider tracker);
    std::shared_ptr<const TrackerCredentialStore> trackerCredentialStore() const;
    // Asks the shell for the connect sheet of tracker
    // (trackerConnectionRequested).
    void requestTrackerConnection(IssueProvider tracker);
    Q_SIGNAL void trackerConnectionRequested(IssueProvider tracker);

    // --- Saved captures: the Latest panel and the saved-capture panel ---

    // The saved-capture panel's state for a capture, from its record.
    std::unique_ptr<SavedCaptureState> makeSavedCaptureState(const BugCapture &capture);
    // Stores the panel's note, trimmed, when it differs from the comment.
    void saveSavedCaptureNote(const SavedCaptureState &state);
    // Stores the attachment choices and attached errors when they changed;
    // keys of errors the panel does not list stay as they were.
    void applySavedCaptureErrors(const SavedCaptureState &state);
    // Stores the panel's choices and then keeps, analyses, files or hands
    // off the capture.
    void performSavedCaptureAction(const QUuid &bugID, const QString &note, CaptureAction action,
                                   const CaptureEvidence &evidence,
                                   const QSet<QString> &attachedErrorKeys,
                                   const std::optional<FixTarget> &fixTarget);
    // A capture of its own for one browser error of a saved capture, in
    // the same session, sharing its recording.
    void separateCapture(const InputEvent &error, const QUuid &sourceID);
    // Starts dictating into the panel's note; nothing while the voice
    // recorder is busy.
    void toggleSavedCaptureDictation(SavedCaptureState &state);
    // Ends the dictation, appends its text and sends when asked to.
    void stopSavedCaptureDictation(SavedCaptureState &state);
    // The short toast after one browser error was attached or detached.
    void announceErrorAttachment(bool attached);

private:
    static QCoro::Task<void> fileSavedCapture(QPointer<AppModel> model, QUuid id);
    static QCoro::Task<void> runSavedDictation(QPointer<AppModel> model,
                                               QPointer<SavedCaptureState> state, QString path,
                                               std::optional<QString> deviceID);
    static QCoro::Task<void> endSavedDictation(QPointer<AppModel> model,
                                               QPointer<SavedCaptureState> state, QString path);
    QPointer<SavedCaptureState> m_savedDictation;
    QString m_savedDictationPath;

public:
    // --- Bug list and project sidebar (AppModel_bugList.cpp)
    // The project the running recording belongs to: its session's project,
    // else the first project when the session names none or a gone one.
    // None while nothing records or the session is unknown.
    std::optional<QUuid> recordingProjectID() const;
    // The capture's thumbnail file; none when its session is unknown or it
    // has no thumbnail.
    std::optional<QString> thumbnailPath(const BugCapture &capture) const;
    // Asks the shell for the new-project window (newProjectWindowRequested).
    void openNewProjectWindow();
    Q_SIGNAL void newProjectWindowRequested();
    // A stored AI credential may have changed (recheckAIProvider).
    Q_SIGNAL void aiCredentialsChanged();

signals:
    void activeProjectIDChanged();

private:
    void showToast(const Toast &toast);
    Toasts toasts() const;
    // A start refused while the last recording is still being saved.
    void showStillFinishingToast();
    void beep();
    void playSound(const QString &name);
    // Finishes after seconds of the timer source.
    QFuture<void> delay(double seconds);
    void failStart(const QString &description, bool permissionDenied);
    // Puts away the frozen picture, the drawing overlay and talk to capture.
    void putAwayRecordingTools();
    // Where every recording ends, stopped, fake or failed: idle, nothing left.
    void resetRecordingToIdle();
    void scheduleBufferTick();
    void scheduleStartChecks(const QUuid &sessionID);
    void writeSessionFile(const Session &session, bool reportFailure);
    static QCoro::Task<void> showFreezeSnapshot(QPointer<AppModel> model,
                                                std::shared_ptr<RecordingEngine> recorder,
                                                QRect frame);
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
    std::optional<QString> bugFileURL(const BugCapture &capture,
                                      const std::optional<QString> &fileName) const;
    // Whether the capture is no longer being saved: a stop gave up on it.
    bool gaveUpOn(const QUuid &id) const;
    double hostTime() const;
    QDateTime now() const;

    void loadLibraryInBackground();
    void loadLibraryNow();
    void closeOpenSessions();
    void repairCaptures();
    void markFailed(const QUuid &id, const QString &message);

    void storeBugInPlace(const BugCapture &capture);
    bool registerCaptureSlot(const HotKeyCombo &combo);
    bool registerToolWheelSlot(const HotKeyCombo &combo);

    AppSettings &m_settings;
    const LibraryStore &m_store;
    Services m_services;
    // Made first and let go last: every other part may report a problem.
    std::unique_ptr<ProblemsController> m_problems;
    std::unique_ptr<AgentScanController> m_agentScan;
    std::unique_ptr<ModelHandoffHub> m_handoffHub;
    // Declared after the hub it reads, so that it goes first.
    std::unique_ptr<HandoffController> m_handoff;
    std::unique_ptr<ModelVoiceNoteHub> m_voiceNoteHub;
    std::unique_ptr<VoiceNoteController> m_voiceNotes;
    std::unique_ptr<ModelProjectsHub> m_projectsHub;
    // Declared after the hub it reads, so that it goes first.
    std::unique_ptr<ProjectsController> m_projectsController;
    std::unique_ptr<ModelNarrationHub> m_narrationHub;
    std::unique_ptr<NarrationController> m_narration;
    // The hub reaches the input log, the windows and session writes.
    friend class ModelNarrationHub;
    std::unique_ptr<ModelAnalysisHub> m_analysisHub;
    std::unique_ptr<AnalysisController> m_analysis;
    std::unique_ptr<ModelAnalysisRunHub> m_analysisRunHub;
    std::unique_ptr<AnalysisRunController> m_analysisRuns;
    // The hub stores progress in place and adds split items with their events.
    friend class ModelAnalysisRunHub;

    QHash<QUuid, std::shared_ptr<platform::ScheduledCall>> m_saveTasks;
    QHash<QUuid, QFuture<QList<InputEvent>>> m_eventLoadTasks;
    QFutureWatcher<LibraryContents> *m_libraryLoad = nullptr;
    std::shared_ptr<RecordingEngine> m_recorder;
    std::optional<AvailableContent> m_availableContent;
    std::shared_ptr<platform::ScheduledCall> m_bufferTimer;
    bool m_windowPick = false;
    QList<std::shared_ptr<platform::ScheduledCall>> m_delays;

    // Filing and evidence.
    // One filing; fileIssue starts it and shares it with concurrent callers.
    QCoro::Task<IssueLink> performIssueFiling(QUuid id);
    std::shared_ptr<const TrackerCredentialStore> trackerCredentials() const;
    QHash<QUuid, QFuture<IssueLink>> m_runningFilings;
    // The captures of the running filings, in the order the filings started.
    QList<QUuid> m_filingStarts;
    std::shared_ptr<const TrackerCredentialStore> m_trackerCredentials;

    std::unique_ptr<BrowserCaptureController> m_browserCapture;

public:
    // --- Tool wheel (AppModel_toolWheel.cpp)

    // Applies a tool picked on the wheel: the active tool, the shape kind
    // the overlay draws (the eraser keeps it and erases instead), and the
    // overlay turned on.
    void selectWheelTool(WheelTool tool);
    // Closes the wheel and opens the system's colour chooser on the sketch
    // colour; every colour chosen there becomes the sketch colour.
    void pickCustomSketchColor();
    // Resumes input logging as far as the markup allows.
    void toolWheelDidClose();
    // The drawing overlay rubs out strokes instead of drawing.
    TOLLIX_OBSERVABLE(bool, drawErasing, setDrawErasing, false)

public:
    // --- Source picker (AppModel_sourcePicker.cpp)

    // What one listing of the recordable content gave: the lists, or why
    // they could not be read.
    struct ContentListing
    {
        std::optional<AvailableContent> content;
        QString error;
    };
    // Reads what can be recorded on a worker thread, so a slow X server
    // never holds up the windows; back on the main thread it caches the
    // lists as loadAvailableContent does and calls done, unless context is
    // gone by then.
    void listAvailableContent(QObject *context, std::function<void(const ContentListing &)> done);
    // Whether the screen can be recorded at all; true when nothing can tell.
    bool screenRecordingPermitted() const;
    // What the user is told when the screen cannot be recorded.
    QString screenRecordingMissingText() const;

private:
    // A recording start is waiting for the screen's lists; other start
    // requests meanwhile are dropped, so a double press starts one recording.
    bool m_startListing = false;

public:
    // --- Capture bar and markup strip (AppModel_captureBar.cpp)

    // Markup off, or on with the last chosen tool; keepOn leaves it on after
    // the first sketch. Needs a running recording; says what it did in a toast.
    void toggleMarkup(bool keepOn);
    // The strip's two switches: kept drawings stop fading (and pin what is
    // on screen); click-through always comes with kept drawings.
    void changeDrawKeepVisible(bool on);
    void changeDrawClickThrough(bool on);
    // The overlay's last stroke, or all of them.
    void undoDrawing();
    void clearDrawings();
    // The markup strip's confirmations ("Circle sketch on").
    void announceMarkup(const QString &title);

    // --- Bug list (AppModel_captures.cpp)
    // These read the captures where bugs() holds them rather than copying
    // the records: a library may hold thousands. A position or pointer stays
    // good until the captures next change (bugsChanged); a view that keeps
    // them longer keeps its own copy of bugs(), which shares the storage.

    // The positions in bugs() of the project's visible captures, in library
    // order.
    QList<qsizetype> visibleBugPositionsInProject(const QUuid &projectID) const;
    // The number of visible captures of each project that has any, counted
    // in one pass.
    QHash<QUuid, qsizetype> visibleBugCountsByProject() const;
    // The capture with id as bugs() holds it; null when there is none.
    const BugCapture *bugInPlace(const QUuid &id) const;

public:
    // --- Library health (AppModel_libraryHealth.cpp, AppModel_recovery.cpp)

    // What the start-up load left alone, one line each ("Sessions/…/bug.json
    // (not valid JSON)"); start-up shows them as one problem.
    const QStringList &unreadableFiles() const { return m_unreadableFiles; }
    // The settings file could not be read; it was kept at keptAt and the
    // settings start from their defaults. Named in the same problem.
    void noteDamagedSettings(const QString &keptAt);
    // Captures whose newest state is only in memory: its write failed (a
    // full disk). A write that failed is tried again with the next write,
    // every unsavedRetrySeconds while one is left, and at quit.
    const QSet<QUuid> &unsavedBugIDs() const { return m_unsavedBugIDs; }
    static constexpr double unsavedRetrySeconds = 5;
    // Writes everything that is unsaved again; true when nothing is left.
    bool retryUnsavedWrites();
    // The rolling recording cannot write its segments (failure), or writes
    // again (none): the recording problem comes and goes with it.
    void recordingWritesChanged(const std::optional<QString> &failure);
    // Drops the events held for a capture no view shows any more; a later
    // read loads them again.
    void releaseEvents(const QUuid &id);

private:
    friend class ModelProjectsHub;

    void setUnreadableFiles(const QList<UnreadableFile> &files);
    void showLibraryHealth();
    static QString notSavedMessage();
    // Writes one capture's bug.json; on failure keeps it unsaved.
    bool writeBug(const BugCapture &capture, QString *error);
    void keepSessionUnsaved(const QUuid &id);
    void scheduleUnsavedRetry();
    // Captures an abrupt end left saving get their clips from the segments
    // still in the buffer; the buffer's other files go.
    void recoverSavingCaptures();
    static QCoro::Task<void> recoverCaptures(QPointer<AppModel> model, QList<QUuid> ids,
                                             QFuture<QList<SegmentInfo>> leftovers);
    QCoro::Task<void> recoverCapture(QUuid id, QList<SegmentInfo> segments);
    // A capture whose clip is saved: saved for later or queued, and queued
    // for analysis when that runs by itself.
    void settleSavedCapture(BugCapture capture);

    QStringList m_unreadableFiles;
    std::optional<QString> m_damagedSettingsKeptAt;
    QSet<QUuid> m_unsavedBugIDs;
    QSet<QUuid> m_unsavedSessionIDs;
    std::shared_ptr<platform::ScheduledCall> m_unsavedRetry;
};

} // namespace tollix
