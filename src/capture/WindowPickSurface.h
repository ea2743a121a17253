#pragma once

#include "capture/PickHighlight.h"

#include <QList>
#include <QPoint>
#include <QRect>

#include <functional>

namespace tollix {

// The overlays that cover every screen while the user picks a window, and
// the input that reaches them. The window picker drives one; tests give it
// a fake.
class WindowPickSurface
{
public:
    struct Handlers
    {
        // Root coordinates.
        std::function<void(const QPoint &)> pointerMoved;
        std::function<void()> clicked;
        std::function<void()> escapePressed;
    };

    virtual ~WindowPickSurface() = default;

    // One overlay per screen (root coordinates), shown until close().
    virtual void show(const QList<QRect> &screens, Handlers handlers) = 0;
    virtual void setHighlight(int screen, const PickHighlight &highlight) = 0;
    virtual QPoint pointerPosition() const = 0;
    virtual void close() = 0;
};

} // namespace tollix
