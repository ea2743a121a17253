#pragma once

#include "platform/clock/TimerSource.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tollix {

class ActiveRecording;
class AppSettings;
class HotKeyRegistry;
class NarrationController;
class ToastSink;

// The global microphone key, the setting microphoneHotKey (Super+F5 unless
// changed). It is taken while a recording (or a fake recording) runs and
// given back when it stops; while the quick capture window is open the key
// stays free for the window, which reads F5 itself, and it is taken again
// once the window has gone. A new combination in the settings replaces the
// one held. A press switches talk to capture off, or on with the
// remembered, the default or the first microphone. Main thread.
class MicrophoneHotKey final : public QObject
{
    Q_OBJECT

public:
    struct Environment
    {
        std::function<bool()> quickWindowVisible;
        // The microphones as (id, name); the sound server's unless set.
        std::function<QList<std::pair<QString, QString>>()> devices;
        // The system's default microphone; the sound server's unless set.
        std::function<std::optional<QString>()> defaultDevice;
        ToastSink *toasts = nullptr;
    };

    static constexpr double quickWindowPollSeconds = 0.15;

    MicrophoneHotKey(const ActiveRecording &activeRecording, NarrationController &narration,
                     const AppSettings &settings, HotKeyRegistry &hotKeys,
                     platform::TimerSource &timers, Environment environment,
                     QObject *parent = nullptr);
    ~MicrophoneHotKey() override;

    // Takes the key while a recording starts or runs; while the quick
    // capture window shows, waits for it to go first. A refusal is logged
    // only.
    void registerKey();
    // What a press of the key does.
    void handlePress();
    // The quick capture window is about to open: F5 is its own until it
    // has gone.
    void quickWindowOpening();

private:
    void recordingStateChanged();
    void waitForQuickWindowToClose();
    bool isQuickWindowVisible() const;
    std::optional<QString> chosenMicrophone() const;
    QList<std::pair<QString, QString>> devices() const;

    const ActiveRecording &m_activeRecording;
    NarrationController &m_narration;
    const AppSettings &m_settings;
    HotKeyRegistry &m_hotKeys;
    platform::TimerSource &m_timers;
    Environment m_env;
    // One wait at a time: a second one would only take the same key again.
    std::shared_ptr<platform::ScheduledCall> m_poll;
};

} // namespace tollix
