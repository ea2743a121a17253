#include "app/marking/TrayStatusController.h"

#include "platform/clock/TimerSource.h"

#include <QPointer>

namespace tollix {

TrayStatusController::TrayStatusController(platform::TimerSource &timers, QObject *parent)
    : QObject(parent), m_timers(timers)
{}

TrayStatusController::~TrayStatusController() = default;

void TrayStatusController::pulseCaptureJustTaken()
{
    const qint64 generation = ++m_generation;
    setCaptureJustTaken(true);
    QPointer<TrayStatusController> self(this);
    m_pulseEnd = m_timers.schedule(captureJustTakenSeconds, [self, generation] {
        if (self && self->m_generation == generation)
            self->setCaptureJustTaken(false);
    });
}

} // namespace tollix
