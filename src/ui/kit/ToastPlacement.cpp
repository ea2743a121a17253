#include "ui/kit/ToastPlacement.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tollix {

namespace {

constexpr double margin = 24;
constexpr double avoidGrowth = 6;
constexpr double avoidGap = 8;
constexpr double topFloor = 4;

} // namespace

QPointF toastOrigin(const QRectF &visible, const QSizeF &size, ToastPosition position,
                    const QList<QRectF> &avoid)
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

    const auto firstMet = [&](double top) -> std::optional<QRectF> {
        const QRectF toast(x, top, w, h);
        for (const QRectF &rect : avoid) {
            if (toast.intersects(
                    rect.adjusted(-avoidGrowth, -avoidGrowth, avoidGrowth, avoidGrowth)))
                return rect;
        }
        return std::nullopt;
    };
    const std::optional<QRectF> met = firstMet(y);
    if (!met)
        return {x, y};

    // Beside a window the toast may rest just below or just above it.
    std::optional<double> best;
    const auto consider = [&](double top) {
        if (top < visible.top() + topFloor || top + h > visible.bottom() - margin || firstMet(top))
            return;
        const double distance = std::abs(top - y);
        const double bestDistance = best ? std::abs(*best - y) : 0;
        if (!best || distance < bestDistance || (distance == bestDistance && top > *best))
            best = top;
    };
    for (const QRectF &rect : avoid) {
        consider(rect.bottom() + avoidGap);
        consider(rect.top() - avoidGap - h);
    }
    if (best)
        return {x, *best};

    y = met->bottom() + avoidGap;
    if (y + h > visible.bottom() - margin)
        y = std::max(met->top() - avoidGap - h, visible.top() + topFloor);
    return {x, y};
}

} // namespace tollix
