#include "capture/X11PickSurface.h"

#include "platform/screen/PickOverlay.h"

namespace tollix {

X11PickSurface::X11PickSurface() : m_overlay(std::make_unique<platform::PickOverlay>()) {}

X11PickSurface::~X11PickSurface() = default;

void X11PickSurface::show(const QList<QRect> &screens, Handlers handlers)
{
    m_screens = screens;
    m_overlay->show(int(screens.size()),
                    {std::move(handlers.pointerMoved), std::move(handlers.clicked),
                     std::move(handlers.escapePressed)});
}

void X11PickSurface::setHighlight(int screen, const PickHighlight &highlight)
{
    if (screen < 0 || screen >= m_screens.size())
        return;
    const QRect bounds = m_screens[screen];
    const auto layout = highlight.layout(bounds.size(), m_overlay->textSize(highlight.labelText()));
    if (!layout.fill) {
        m_overlay->setFrame(screen, std::nullopt, 0, std::nullopt, {});
        return;
    }
    std::optional<QRect> pill;
    if (layout.labelPill)
        pill = layout.labelPill->translated(bounds.topLeft());
    m_overlay->setFrame(screen, layout.fill->translated(bounds.topLeft()),
                        PickHighlight::strokeWidth, pill, highlight.labelText());
}

QPoint X11PickSurface::pointerPosition() const
{
    return m_overlay->pointerPosition();
}

void X11PickSurface::close()
{
    m_overlay->close();
}

bool X11PickSurface::isGrabbing() const
{
    return m_overlay->isGrabbing();
}

} // namespace tollix
