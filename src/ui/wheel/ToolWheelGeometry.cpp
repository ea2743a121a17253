#include "ui/wheel/ToolWheelGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tollix::ToolWheelGeometry {

namespace {

constexpr double pi = std::numbers::pi;

double degrees(double dx, double dy)
{
    return std::fmod(direction(dx, dy) * 180 / pi, 360.0);
}

} // namespace

double direction(double dx, double dy)
{
    double angle = std::atan2(dx, -dy);
    if (angle < 0)
        angle += 2 * pi;
    return angle;
}

QPointF clampedCenter(QPointF point, double radius, const QRectF &rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return point;
    if (2 * radius <= rect.width() && 2 * radius <= rect.height())
        return {std::min(std::max(point.x(), rect.left() + radius), rect.right() - radius),
                std::min(std::max(point.y(), rect.top() + radius), rect.bottom() - radius)};
    return rect.center();
}

std::optional<int> pieColorIndex(double dx, double dy)
{
    const double distance = std::hypot(dx, dy);
    if (distance <= pieDiscRadius || distance > pieRingRadius)
        return std::nullopt;
    const double shifted = std::fmod(std::fmod(degrees(dx, dy), 360.0) + 36, 360.0);
    return std::min(4, int(shifted / 72));
}

std::optional<int> pieToolIndex(int count, double dx, double dy)
{
    if (count < 1 || std::hypot(dx, dy) <= pieRingRadius)
        return std::nullopt;
    const double theta = std::fmod(degrees(dx, dy), 360.0);
    if (count == 1)
        return 0;
    const double step = 360.0 / count;
    int best = 0;
    double bestDelta = 0;
    for (int i = 0; i < count; ++i) {
        const double delta = std::abs(std::fmod(theta - i * step + 540, 360.0) - 180);
        if (i == 0 || delta < bestDelta) {
            best = i;
            bestDelta = delta;
        }
    }
    return best;
}

int sectorIndex(int count, double angle)
{
    if (count < 1)
        return 0;
    const double step = 2 * pi / count;
    const double value = std::fmod(angle + step / 2, 2 * pi) / step;
    const int index = int(std::trunc(value));
    return std::clamp(index, 0, count - 1);
}

WheelLayout wheelLayout(ToolWheelStyle style)
{
    if (style == ToolWheelStyle::classic)
        return {QSizeF(420, 420), QPointF(210, 210), 190};
    return {QSizeF(720, 500), QPointF(360, 250), 150};
}

std::optional<Hit> wheelHit(ToolWheelStyle style, const QList<WheelTool> &tools, int colorCount,
                            QPointF point)
{
    const WheelLayout layout = wheelLayout(style);
    const double dx = point.x() - layout.centre.x();
    const double dy = point.y() - layout.centre.y();
    const double d = std::hypot(dx, dy) / layout.radius;
    const double theta = direction(dx, dy);
    if (d <= 0.23)
        return Hit::ofCurrentColor();
    if (d <= 0.37)
        return Hit::ofColor(sectorIndex(colorCount + 1, theta));
    if (d < 0.45 || d > 1 || tools.isEmpty())
        return std::nullopt;
    return Hit::ofTool(tools.at(sectorIndex(int(tools.size()), theta)));
}

QPointF panelOrigin(QSizeF size, QPointF pointer, const QList<ScreenArea> &screens,
                    int primaryIndex)
{
    const double w = size.width();
    const double h = size.height();
    const ScreenArea *screen = nullptr;
    for (const ScreenArea &area : screens)
        if (QRectF(area.frame).contains(pointer)) {
            screen = &area;
            break;
        }
    if (!screen && primaryIndex >= 0 && primaryIndex < screens.size())
        screen = &screens.at(primaryIndex);
    if (!screen && !screens.isEmpty())
        screen = &screens.first();
    if (!screen)
        return {pointer.x() - w / 2, pointer.y() - h / 2};
    const QRectF usable(screen->available);
    const double r = std::max(w, h) / 2;
    const double ix = r - w / 2;
    const double iy = r - h / 2;
    const QRectF inset(usable.left() + ix, usable.top() + iy, usable.width() - 2 * ix,
                       usable.height() - 2 * iy);
    const QPointF centre = clampedCenter(pointer, r, inset);
    return {centre.x() - w / 2, centre.y() - h / 2};
}

} // namespace tollix::ToolWheelGeometry
