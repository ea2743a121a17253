#pragma once

#include "platform/clock/TimerSource.h"

#include <QPointF>

#include <functional>
#include <memory>

namespace tollix {

// One press of a button that tells a click from a hold: a press that lasts
// 0.32 s becomes a hold. Each press gives either onClick once (released
// early) or onHold(true) at 0.32 s and onHold(false) at its release, never
// both. Moving the pointer changes nothing unless a move limit is set:
// then a press that moves further than it before the hold fired can no
// longer become one, and its release is a click.
class PressAndHold
{
public:
    static constexpr double holdSeconds = 0.32;

    explicit PressAndHold(platform::TimerSource &timers = platform::TimerSource::system())
        : m_timers(timers)
    {}

    std::function<void()> onClick;
    std::function<void(bool down)> onHold;
    // Only while the hold has not fired; none: moves never matter.
    std::optional<qreal> moveLimit;

    void press(const QPointF &at = {});
    void move(const QPointF &to);
    void release();

    bool isPressed() const { return m_pressed; }
    bool isHolding() const { return m_holding; }

private:
    platform::TimerSource &m_timers;
    std::shared_ptr<platform::ScheduledCall> m_timer;
    bool m_pressed = false;
    bool m_holding = false;
    QPointF m_start;
};

} // namespace tollix
