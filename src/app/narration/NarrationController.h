#pragma once

#include "model/BugCapture.h"
#include "model/InputEvent.h"
#include "model/ObservableProperty.h"
#include "model/Session.h"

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
#include <utility>

namespace tollix {

class AppSettings;
class LibraryStore;
class NarrationHub;
class SpeechEngines;
class ToastSink;
struct Toast;

namespace platform {
class Clock;
class ScheduledCall;
class TimerSource;
} // namespace platform

// The session narration and talk to capture: the narrator runs during a
// recording when either setting asks for it, writes one audio file per run
// into the session's folder (a segment of the session), and, with talk to
// capture on, turns what the user says into spoken captures once they pause.
// Main thread.
class NarrationController : public QObject
{
    Q_OBJECT

public:
    // speech and toasts may be null: nothing is narrated or shown then.
    NarrationController(NarrationHub &hub, const LibraryStore &store, AppSettings &settings,
                        SpeechEngines *speech, platform::TimerSource &timers,
                        const platform::Clock &clock, ToastSink *toasts, QObject *parent = nullptr);
    ~NarrationController() override;

    // Talk to capture listens during this narration.
    TOLLIX_OBSERVABLE(bool, handsFreeActive, setHandsFreeActive, false)
    // The narration audio file being written.
    TOLLIX_OBSERVABLE(std::optional<QString>, activeNarrationURL, setActiveNarrationURL)
    TOLLIX_OBSERVABLE(std::optional<QUuid>, activeNarrationSessionID, setActiveNarrationSessionID)
    // What was said since the last pause, waiting to become a capture.
    TOLLIX_OBSERVABLE(QStringList, narrationGroup, setNarrationGroup)
    // Host-clock seconds at which the gathered speech began.
    TOLLIX_OBSERVABLE(double, narrationGroupStartHost, setNarrationGroupStartHost, 0)

    // Connects the narrator to this controller for session, names a new
    // narration file in the session's folder and starts the narrator on it;
    // announce shows "Narration on" once it runs. Refused while an earlier
    // start is still under way, whose file would otherwise be lost.
    void startNarration(const Session &session, bool announce);
    bool isNarrating() const;
    // The recording stop's share: narration stopped, pending speech
    // captured, the narration segment recorded.
    void takeDownNarration();

    // The settings' switches, applied to a running recording at once.
    void toggleTalkToCapture(bool on);
    void setSessionNarration(bool on);
    // Stores the microphone (none: the default) and moves a running
    // narration to it.
    void selectAudioSource(const std::optional<QString> &uid);
    // The microphone action: switches talk to capture's device, turns talk
    // to capture on after the permission check (with a device) or off
    // (without one).
    void toggleMicrophone(const std::optional<QString> &deviceUID);
    // The microphone that talk to capture listens to; none while it is off.
    std::optional<QString> talkToCaptureMicrophoneName() const;
    // The device's name (the default device's for an empty or unknown id),
    // looked up at most once per 5 s for the same id.
    QString audioSourceName(const QString &uid, double now) const;
    // Replaces the device list as (id, name) (tests).
    void setAudioDeviceLister(std::function<QList<std::pair<QString, QString>>()> lister)
    {
        m_audioDeviceLister = std::move(lister);
    }

    // The narration file that was recorded offset seconds into the
    // capture's clip, and the offset into that file.
    std::optional<std::pair<QString, double>> narrationURL(const BugCapture &capture,
                                                           double offset) const;
    bool hasNarration(const BugCapture &capture) const;

private:
    // Every utterance: onto the event timeline, then to talk to capture.
    void handleUtterance(const InputEvent &event);
    // Marks the gathered text as a spoken capture unless it is chatter;
    // without force only while recording.
    void flushNarrationGroup(bool force);
    // Ends talk to capture for this narration; the setting stays.
    void stopHandsFree();
    // Records the narration file being written as a segment of its session.
    void closeNarrationSegment();
    // Awaits the narrator's start and acts on its outcome for that session.
    static QCoro::Task<void> runNarrationStart(QPointer<NarrationController> controller,
                                               QString path, QUuid sessionID, bool announce);
    static QCoro::Task<void> enableTalkToCapture(QPointer<NarrationController> controller);
    // Gathers the utterance for talk to capture; the group is flushed once
    // the user has been silent for the pause setting.
    void handleSpokenUtterance(const InputEvent &event);
    // The narrator gave up: what it heard is captured, its audio kept.
    void handleNarrationFailure(const QString &message);
    // A microphone that has sent nothing since narration, a note or
    // dictation started: the user hears of it; listening goes on.
    void reportNoSound(const QString &deviceName);
    void cancelDebounce();
    void showToast(const Toast &toast);
    QList<std::pair<QString, QString>> audioDevices() const;

    NarrationHub &m_hub;
    const LibraryStore &m_store;
    AppSettings &m_settings;
    SpeechEngines *m_speech;
    platform::TimerSource &m_timers;
    const platform::Clock &m_clock;
    ToastSink *m_toasts;
    // Flushes the gathered speech once the user pauses.
    std::shared_ptr<platform::ScheduledCall> m_narrationDebounce;
    bool m_narrationStarting = false;
    std::function<QList<std::pair<QString, QString>>()> m_audioDeviceLister;
    struct AudioNameCache
    {
        QString uid;
        QString name;
        double stored = 0;
    };
    mutable std::optional<AudioNameCache> m_audioNameCache;
};

} // namespace tollix
