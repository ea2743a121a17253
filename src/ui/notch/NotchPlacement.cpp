#include "ui/notch/NotchPlacement.h"

namespace tollix::NotchPlacement {

std::optional<QRectF> notchScreen(const QList<QRectF> &screens)
{
    for (const QRectF &screen : screens) {
        if (!screen.isEmpty())
            return screen;
        // An empty primary (a monitor being switched off) leaves the bar
        // hidden rather than putting it on another screen.
        break;
    }
    return std::nullopt;
}

QRectF frame(const QRectF &screen, bool expanded)
{
    const QSizeF size = expanded ? expandedSize : collapsedSize;
    return QRectF(screen.center().x() - size.width() / 2, screen.top(), size.width(),
                  size.height());
}

} // namespace tollix::NotchPlacement
