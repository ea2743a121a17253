#include "app/hotkeys/MicrophoneHotKey.h"

#include "app/Toasts.h"
#include "app/hotkeys/HotKeyRegistry.h"
#include "app/narration/Microphones.h"
#include "app/narration/NarrationController.h"
#include "app/recording/ActiveRecording.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "storage/AppSettings.h"

#include <QPointer>

namespace tollix {

namespace {

using Slot = HotKeyRegistry::Slot;

bool isStartingOrRecording(RecordingState state)
{
    return state == RecordingState::starting || state == RecordingState::recording;
}

} // namespace

MicrophoneHotKey::MicrophoneHotKey(const ActiveRecording &activeRecording,
                                   NarrationController &narration, const AppSettings &settings,
                                   HotKeyRegistry &hotKeys, platform::TimerSource &timers,
                                   Environment environment, QObject *parent)
    : QObject(parent), m_activeRecording(activeRecording), m_narration(narration),
      m_settings(settings), m_hotKeys(hotKeys), m_timers(timers), m_env(std::move(environment))
{
    connect(&m_activeRecording, &ActiveRecording::recordingStateChanged, this,
            &MicrophoneHotKey::recordingStateChanged);
    // A new combination replaces the one held; while the quick capture
    // window shows, the wait for it takes the new one later.
    connect(&m_settings, &AppSettings::microphoneHotKeyChanged, this,
            &MicrophoneHotKey::registerKey);
    if (m_activeRecording.recordingState() == RecordingState::recording)
        registerKey();
}

MicrophoneHotKey::~MicrophoneHotKey() = default;

void MicrophoneHotKey::recordingStateChanged()
{
    switch (m_activeRecording.recordingState()) {
    case RecordingState::recording:
        registerKey();
        break;
    case RecordingState::starting:
        break;
    case RecordingState::stopping:
    case RecordingState::idle:
        if (m_poll)
            m_poll->cancel();
        m_poll.reset();
        m_hotKeys.unregister(Slot::microphone);
        break;
    }
}

void MicrophoneHotKey::registerKey()
{
    if (!isStartingOrRecording(m_activeRecording.recordingState()))
        return;
    if (isQuickWindowVisible()) {
        waitForQuickWindowToClose();
        return;
    }
    QPointer<MicrophoneHotKey> self(this);
    const HotKeyCombo combo = m_settings.microphoneHotKey();
    const bool accepted = m_hotKeys.registerHotKey(combo, Slot::microphone, [self] {
        if (self)
            self->handlePress();
    });
    if (!accepted)
        AppLog::app().error(QStringLiteral("Microphone shortcut %1 is taken by another app"),
                            logPublic(combo.label()));
}

void MicrophoneHotKey::quickWindowOpening()
{
    m_hotKeys.unregister(Slot::microphone);
    if (isStartingOrRecording(m_activeRecording.recordingState()))
        waitForQuickWindowToClose();
}

void MicrophoneHotKey::waitForQuickWindowToClose()
{
    if (m_poll && m_poll->isPending())
        return;
    QPointer<MicrophoneHotKey> self(this);
    m_poll = m_timers.schedule(quickWindowPollSeconds, [self] {
        if (!self)
            return;
        self->m_poll.reset();
        // registerKey waits again while the window still shows.
        self->registerKey();
    });
}

bool MicrophoneHotKey::isQuickWindowVisible() const
{
    return m_env.quickWindowVisible && m_env.quickWindowVisible();
}

void MicrophoneHotKey::handlePress()
{
    if (!isStartingOrRecording(m_activeRecording.recordingState()) || isQuickWindowVisible())
        return;
    if (m_narration.handsFreeActive()) {
        m_narration.toggleMicrophone(std::nullopt);
        return;
    }
    if (const std::optional<QString> device = chosenMicrophone()) {
        m_narration.toggleMicrophone(*device);
        return;
    }
    if (!m_env.toasts)
        return;
    m_env.toasts->show(Toasts(m_settings.toastPosition())
                           .refusal(QStringLiteral("No microphone connected"), std::nullopt,
                                    QStringLiteral("mic.slash")));
}

std::optional<QString> MicrophoneHotKey::chosenMicrophone() const
{
    const QList<std::pair<QString, QString>> listed = devices();
    const QString last = m_settings.lastAudioSourceUID();
    if (!last.isEmpty()) {
        for (const auto &[id, name] : listed) {
            if (id == last)
                return id;
        }
    }
    const std::optional<QString> fallback =
        m_env.defaultDevice ? m_env.defaultDevice() : Microphones::defaultID();
    if (fallback)
        return fallback;
    if (!listed.isEmpty())
        return listed.first().first;
    return std::nullopt;
}

QList<std::pair<QString, QString>> MicrophoneHotKey::devices() const
{
    return m_env.devices ? m_env.devices() : Microphones::listed();
}

} // namespace tollix
