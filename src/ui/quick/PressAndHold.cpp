#include "ui/quick/PressAndHold.h"

#include <QLineF>

namespace tollix {

void PressAndHold::press(const QPointF &at)
{
    if (m_pressed)
        return;
    m_pressed = true;
    m_holding = false;
    m_start = at;
    m_timer = m_timers.schedule(holdSeconds, [this] {
        if (!m_pressed)
            return;
        m_holding = true;
        if (onHold)
            onHold(true);
    });
}

void PressAndHold::move(const QPointF &to)
{
    if (!m_pressed || m_holding || !moveLimit || !m_timer)
        return;
    if (QLineF(m_start, to).length() > *moveLimit)
        m_timer->cancel();
}

void PressAndHold::release()
{
    if (!m_pressed)
        return;
    if (m_timer)
        m_timer->cancel();
    m_timer.reset();
    m_pressed = false;
    const bool held = m_holding;
    m_holding = false;
    if (held) {
        if (onHold)
            onHold(false);
    } else if (onClick) {
        onClick();
    }
}

} // namespace tollix
