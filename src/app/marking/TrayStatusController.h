#pragma once

#include "model/ObservableProperty.h"

#include <QObject>

#include <memory>

namespace tollix {

namespace platform {
class ScheduledCall;
class TimerSource;
} // namespace platform

// The tray's own state: the mark pulse that shows in the icon for a moment
// after each mark. Main thread.
class TrayStatusController : public QObject
{
    Q_OBJECT

public:
    static constexpr double captureJustTakenSeconds = 2.4;

    explicit TrayStatusController(platform::TimerSource &timers, QObject *parent = nullptr);
    ~TrayStatusController() override;

    // A mark was taken less than captureJustTakenSeconds ago.
    TOLLIX_OBSERVABLE(bool, captureJustTaken, setCaptureJustTaken, false)

    // Shows the mark in the tray until the newest mark is
    // captureJustTakenSeconds old.
    void pulseCaptureJustTaken();
    // How many pulses there have been.
    qint64 captureJustTakenGeneration() const { return m_generation; }

private:
    platform::TimerSource &m_timers;
    qint64 m_generation = 0;
    std::shared_ptr<platform::ScheduledCall> m_pulseEnd;
};

} // namespace tollix
