#pragma once

#include "capture/WindowPickSurface.h"

#include <memory>

namespace tollix {

namespace platform {
class PickOverlay;
}

// The pick overlays drawn straight on the X server: a red frame and label
// over the screen, no dimming (which would need a compositor).
class X11PickSurface : public WindowPickSurface
{
public:
    // Throws platform::ScreenError without an X server.
    X11PickSurface();
    ~X11PickSurface() override;

    void show(const QList<QRect> &screens, Handlers handlers) override;
    void setHighlight(int screen, const PickHighlight &highlight) override;
    QPoint pointerPosition() const override;
    void close() override;

    bool isGrabbing() const;

private:
    std::unique_ptr<platform::PickOverlay> m_overlay;
    QList<QRect> m_screens;
};

} // namespace tollix
