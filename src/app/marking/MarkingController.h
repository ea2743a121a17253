#pragma once

#include "app/marking/MarkRequest.h"
#include "app/marking/QuickCaptureState.h"
#include "app/ports/QuickWindowActions.h"
#include "capture/AudioInputDevices.h"
#include "model/BugCapture.h"
#include "model/InputEvent.h"
#include "model/ObservableProperty.h"
#include "model/Session.h"

#include "platform/clock/TimedCalls.h"
#include <QFuture>
#include <QImage>
#include <QList>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class ActiveRecording;
class AgentScanController;
class AnalysisController;
class AppSettings;
class AppWindows;
class BrowserCaptureController;
class CaptureEngines;
class CaptureEventsController;
class CaptureLibrary;
class InputLog;
class LibraryStore;
class MarkupController;
class MarkupOverlays;
class NarrationController;
class RecordingEngine;
class ToastSink;
class Toasts;
class TrayStatusController;
class VoiceNoteController;
struct Toast;

namespace platform {
class Clock;
class ScheduledCall;
class TimerSource;
} // namespace platform

// Marking a bug during a recording and the quick capture window's model
// side: a mark makes the capture at once, then cuts its clip from the
// recorder's segments after the post-roll and saves it with the events and
// drawings of that time; the window shows the new capture's choices and
// writes them back into it. Main thread.
class MarkingController : public QObject
{
    Q_OBJECT

public:
    // The collaborators, owned by whoever made the controller and outliving
    // it. A missing one leaves out what it does: nothing is shown, logged,
    // drawn or heard.
    struct Services
    {
        AppWindows *windows = nullptr;
        ToastSink *toasts = nullptr;
        // The clip cutter and thumbnail writer; needed once a mark is saved.
        CaptureEngines *capture = nullptr;
        InputLog *input = nullptr;
        MarkupOverlays *markup = nullptr;
        // The system's beep for refused actions.
        std::function<void()> beep;
        // Plays a named sound ("Tink", "Morse").
        std::function<void(const QString &name)> playSound;
    };

    // The features a mark and the quick capture window call on: the agents
    // the window offers, the analysis queue a commit changes, the browser's
    // pages, the events held for the views, the markup tools a mark puts
    // away or the window toggles, talk to capture, dictation, and the tray
    // that shows a mark for a moment.
    struct Peers
    {
        AgentScanController &agentScan;
        AnalysisController &analysis;
        BrowserCaptureController &browserCapture;
        CaptureEventsController &captureEvents;
        MarkupController &markup;
        NarrationController &narration;
        VoiceNoteController &voiceNotes;
        TrayStatusController &trayStatus;
    };

    // Hands voice notes the last marked capture whenever it changes.
    MarkingController(CaptureLibrary &library, const ActiveRecording &recording, Peers peers,
                      AppSettings &settings, Services services, platform::TimerSource &timers,
                      const platform::Clock &clock, QObject *parent = nullptr);
    ~MarkingController() override;

    // Cleared when the capture is deleted.
    TOLLIX_OBSERVABLE(std::optional<QUuid>, lastMarkedBugID, setLastMarkedBugID)
    // Captures still being exported and saved.
    TOLLIX_OBSERVABLE(qint64, pendingCaptureCount, setPendingCaptureCount, 0)

    // The one mark operation of every trigger.
    void markBug(const MarkRequest &request = {});
    // A capture whose clip is saved: saved for later or queued, and queued
    // for analysis when that runs by itself.
    void settleSavedCapture(const BugCapture &capture);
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

    // --- The quick capture window

    // The fix targets to offer: Amp's orbs when its command-line tool is
    // set, then one local target per agent the last scan found; and the one
    // the analysis agent prefers.
    struct FixTargetChoices
    {
        QList<FixTarget> targets;
        std::optional<FixTarget> preferred;
        // Why the last scan for local agents failed.
        std::optional<QString> scanFailure;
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
    // The recording's buffer stopped reaching the disk (with why) or reaches
    // it again (none). A capture whose save failed while writes failed is
    // cut again, once they work, from the footage the buffer still holds.
    void recordingWritesChanged(const std::optional<QString> &failure);
    // Where the microphones come from; the sound server's list unless set.
    void setMicrophoneLister(std::function<QList<AudioInputDevices::Device>()> lister)
    {
        m_microphoneLister = std::move(lister);
    }

private:
    // What a mark's save needs, kept for a second try.
    struct MarkedClip
    {
        QUuid id;
        Session session;
        double markHost = 0;
        double preRoll = 0;
        double postRoll = 0;
        std::optional<double> spokenStartHost;
        qint64 number = 0;
    };
    // A capture whose save failed while the disk refused writes, and the
    // footage it waits on, held in the buffer meanwhile.
    struct WaitingForSpace
    {
        MarkedClip clip;
        std::weak_ptr<RecordingEngine> recorder;
        std::shared_ptr<void> heldFootage;
    };

    // Waits the post-roll unless it has passed (a second try).
    static QCoro::Task<void> saveMarkedCapture(QPointer<MarkingController> controller,
                                               MarkedClip clip,
                                               std::shared_ptr<RecordingEngine> recorder,
                                               bool postRollPassed);
    QCoro::Task<void> exportCapture(MarkedClip clip, std::shared_ptr<RecordingEngine> recorder,
                                    bool postRollPassed);
    void waitForSpace(const MarkedClip &clip, const std::shared_ptr<RecordingEngine> &recorder);
    void saveAgainWhatWaitedForSpace();
    bool discardIfDeleted(const QUuid &id, const QString &folder);
    // Whether the capture is no longer being saved: a stop gave up on it.
    bool gaveUpOn(const QUuid &id) const;
    // The running recording's session; none while nothing records.
    std::optional<Session> activeSession() const;
    // The agents the last scan found installed; a stale scan starts again.
    QStringList installedAgentIDs();
    void toggleMarkupFromQuickWindow(bool keepOn);
    void dropUnwrittenScreenshots(const QUuid &id, const QStringList &planned,
                                  const QStringList &written);
    void showToast(const Toast &toast);
    Toasts toasts() const;
    void beep();
    void playSound(const QString &name);
    double hostTime() const;
    QDateTime now() const;

    CaptureLibrary &m_library;
    const LibraryStore &m_store;
    const ActiveRecording &m_recording;
    AgentScanController &m_agentScan;
    AnalysisController &m_analysis;
    BrowserCaptureController &m_browserCapture;
    CaptureEventsController &m_captureEvents;
    MarkupController &m_markup;
    NarrationController &m_narration;
    VoiceNoteController &m_voiceNotes;
    TrayStatusController &m_trayStatus;
    AppSettings &m_settings;
    Services m_services;
    platform::TimerSource &m_timers;
    const platform::Clock &m_clock;
    platform::TimedCalls m_delays{m_timers};
    std::function<QList<AudioInputDevices::Device>()> m_microphoneLister;
    bool m_writesFailing = false;
    QList<WaitingForSpace> m_waitingForSpace;
};

} // namespace tollix
