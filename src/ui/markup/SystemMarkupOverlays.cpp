#include "ui/markup/SystemMarkupOverlays.h"

namespace tollix {

SystemMarkupOverlays::SystemMarkupOverlays(const platform::Clock &clock,
                                           platform::TimerSource &timers,
                                           DrawingPanels::Display display)
    : m_drawing(clock, timers), m_panels(m_drawing, std::move(display)),
      // X has no window levels: the drawing goes back above a new picture.
      m_freeze([this] { m_panels.raise(); })
{
    m_drawing.setSurfaces(&m_panels);
}

} // namespace tollix
