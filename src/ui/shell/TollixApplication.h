#pragma once

#include "app/hotkeys/HotKeyRegistry.h"
#include "platform/process/OrphanReaper.h"
#include "platform/process/TerminationSignals.h"
#include "storage/LibraryStore.h"
#include "ui/setup/SetupSources.h"
#include "ui/shell/QuitCoordinator.h"
#include "ui/shell/ShellWindows.h"
#include "ui/shell/StatusItemController.h"
#include "ui/shell/StatusMenuController.h"
#include "ui/shell/SystemServices.h"
#include "ui/wheel/ToolWheelController.h"

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace tollix {

class AmpConnectSheet;
class AppModel;
class MarkupStripController;
class NewProjectWindowController;
class RecordingControlBar;
class AppSettings;
class QuickWindowController;
class LatestPanelController;
class ModelAnalysisSettingsPort;
class ModelApplicationSettingsPort;
class ModelCaptureBarPort;
class ModelRecordingPort;
class ModelBugsPort;
class ModelNotchPort;
class ModelProjectWindowPort;
class ModelSetupPort;
class NotchReviewBar;
class SingleInstance;
class TrackerConnectSheet;
class UpdateCommands;
class ShellShortcuts;
class MicrophoneHotKey;
class RelaunchController;

// The running application: the model over the user's library with the real
// engines, the tray icon and its menu, the windows made on demand, the one
// quit path that every way of quitting takes, and the hand-over from later
// starts. Made once in main, on the main thread, after the single-instance
// check.
class TollixApplication final : public QObject
{
    Q_OBJECT

public:
    TollixApplication(AppSettings &settings, SingleInstance *instance,
                      UpdateCommands *updates = nullptr, QObject *parent = nullptr);
    ~TollixApplication() override;

    // The launch sequence: the quit handlers, the model's start-up, the
    // tray icon, then the setup window when setup is unfinished or the
    // screen cannot be recorded.
    void launch();

    // Acts on a start's arguments: "--mark" marks a bug and "--tool-wheel"
    // opens or closes the tool wheel, as their hot keys do (a desktop's own
    // custom shortcut runs them where Tollix cannot grab a key); of the
    // tollix: URLs, a sign-in's redirect reaches the sign-in waiting for it
    // and any other is refused.
    void openArguments(const QStringList &arguments);
    static constexpr const char *markArgument = "--mark";
    static constexpr const char *toolWheelArgument = "--tool-wheel";

    AppModel &model() { return *m_model; }
    ShellWindows &windows() { return m_windows; }
    QuitCoordinator &quit() { return *m_quit; }
    StatusItemController *statusItem() { return m_statusItem.get(); }
    // The quick capture window; the capture bar gives it its frame.
    QuickWindowController &quickWindow() { return *m_quickWindow; }
    LatestPanelController *latest() { return m_latest.get(); }
    // The floating capture bar (its barFrame() anchors the quick capture window).
    RecordingControlBar *captureBar() { return m_captureBar.get(); }
    // The one owner of the new-project window.
    NewProjectWindowController *newProjectWindow() { return m_newProject.get(); }
    // The review bar at the top centre of the primary screen.
    NotchReviewBar *notchBar() { return m_notchBar.get(); }

signals:
    // A tollix: URL that a later start handed over (a sign-in's redirect).
    void urlReceived(const QUrl &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A later start's hand-over: its arguments, and a window brought
    // forward for a plain start.
    void makeRelaunch();
    // The connect sheets over the model, not yet shown.
    TrackerConnectSheet *makeTrackerSheet(IssueProvider tracker, std::function<void()> onDone);
    AmpConnectSheet *makeAmpSheet(bool showsProjectFields, QWidget *parent);
    void openSetupWhenNeeded();
    // Without a tray host the icon and its menu are nowhere: the Bugs window
    // opens instead, and a toast says why once.
    void openBugsWindowWithoutTray();
    // The Bugs window and the window that chooses what to record, made when
    // first shown.
    void openWindow(const QString &id);
    void registerBugsWindows();
    // The local server that coding agents talk to, when it is switched on.
    void startAgentServer();
    void makeQuickWindow();
    void showQuickWindow(const QUuid &id, qint64 number, double bufferSeconds);
    void showCaptureBar();
    void connectCaptureBar();
    // The in-application shortcuts over the tray, panels and windows.
    void makeShortcuts();
    // What the tray's icon, its menu and the shortcuts show and drive.
    TraySources traySources() const;
    // What the setup and new-project windows show and change.
    SetupSources setupSources() const;

    AppSettings &m_settings;
    SingleInstance *m_instance;
    UpdateCommands *m_updates;
    LibraryStore m_store;
    SystemServices m_system;
    ShellWindows m_windows;
    std::unique_ptr<ToolWheelController> m_toolWheel;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<ModelSetupPort> m_setupPort;
    std::unique_ptr<QuitCoordinator> m_quit;
    std::unique_ptr<platform::TerminationSignals> m_signals;
    std::unique_ptr<platform::OrphanReaper> m_orphans;
    std::unique_ptr<ModelBugsPort> m_bugsPort;
    std::unique_ptr<ModelApplicationSettingsPort> m_applicationSettingsPort;
    std::unique_ptr<ModelAnalysisSettingsPort> m_analysisSettingsPort;
    std::unique_ptr<ModelRecordingPort> m_recordingPort;
    std::unique_ptr<ModelProjectWindowPort> m_projectWindowPort;
    std::unique_ptr<LatestPanelController> m_latest;
    std::unique_ptr<StatusMenuController> m_menu;
    std::unique_ptr<StatusItemController> m_statusItem;
    std::unique_ptr<QuickWindowController> m_quickWindow;
    std::unique_ptr<ModelCaptureBarPort> m_captureBarPort;
    std::unique_ptr<MarkupStripController> m_markupStrip;
    std::unique_ptr<RecordingControlBar> m_captureBar;
    std::unique_ptr<NewProjectWindowController> m_newProject;
    std::unique_ptr<ShellShortcuts> m_shortcuts;
    SystemHotKeys m_hotKeys;
    std::unique_ptr<MicrophoneHotKey> m_microphoneKey;
    std::unique_ptr<ModelNotchPort> m_notchPort;
    std::unique_ptr<NotchReviewBar> m_notchBar;
    std::unique_ptr<RelaunchController> m_relaunch;
};

} // namespace tollix
