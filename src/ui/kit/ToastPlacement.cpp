#include "ui/kit/ToastPlacement.h"

#include <algorithm>

namespace tollix {

namespace {

constexpr double margin = 24;
constexpr double avoidGrowth = 6;
constexpr double avoidGap = 8;
constexpr double topFloor = 4;

} // namespace

QPointF toastOrigin(const QRectF &visible, const QSizeF &size, ToastPosition position,
                    const std::optional<QRectF> &avoid)
{
    const double w = size.width();
    const double h = size.height();
    double x = 0;
    double y = 0;
    switch (position) {
    case ToastPosition::topCenter:
        x = visible.center().x() - w / 2;
        y = visible.top() + margin;
        break;
    case ToastPosition::topRight:
        x = visible.right() - w - margin;
        y = visible.top() + margin;
        break;
    case ToastPosition::bottomRight:
        x = visible.right() - w - margin;
        y = visible.bottom() - h - margin;
        break;
    case ToastPosition::bottomCenter:
        x = visible.center().x() - w / 2;
        y = visible.bottom() - h - margin;
        break;
    }

    if (avoid) {
        const QRectF grown = avoid->adjusted(-avoidGrowth, -avoidGrowth, avoidGrowth, avoidGrowth);
        if (QRectF(x, y, w, h).intersects(grown)) {
            y = avoid->bottom() + avoidGap;
            if (y + h > visible.bottom() - margin)
                y = std::max(avoid->top() - avoidGap - h, visible.top() + topFloor);
        }
    }
    return {x, y};
}

} // namespace tollix
