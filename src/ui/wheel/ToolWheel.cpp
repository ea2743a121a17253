#include "ui/wheel/ToolWheel.h"

#include "ui/wheel/ToolWheelGeometry.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tollix::ToolWheel {

namespace {

constexpr double pi = std::numbers::pi;

} // namespace

PickerTap tap(ToolWheelStyle style, const QList<WheelTool> &tools, const QList<NamedColor> &colors,
              QPointF point)
{
    const auto hit = ToolWheelGeometry::wheelHit(style, tools, int(colors.size()), point);
    if (!hit)
        return PickerTap::dismiss();
    switch (hit->kind) {
    case ToolWheelGeometry::Hit::Kind::tool:
        return PickerTap::pick(hit->tool);
    case ToolWheelGeometry::Hit::Kind::color:
        if (hit->colorIndex >= colors.size())
            return PickerTap::customColor();
        return PickerTap::color(colors.at(hit->colorIndex).hex);
    case ToolWheelGeometry::Hit::Kind::currentColor:
        break;
    }
    return PickerTap::dismiss();
}

double labelRotation(double angle)
{
    if (angle > pi / 2 && angle < 3 * pi / 2)
        return angle + pi;
    return angle;
}

std::optional<int> markedColorIndex(const QList<NamedColor> &colors, const QString &selectedHex)
{
    for (int i = 0; i < colors.size(); ++i)
        if (colors.at(i).hex.compare(selectedHex, Qt::CaseInsensitive) == 0)
            return i;
    return std::nullopt;
}

QPainterPath ringSector(QPointF centre, double inner, double outer, int n, int k, double inset,
                        double gapDegrees)
{
    const int count = std::max(n, 1);
    const double mid = (inner + outer) / 2;
    const double slice = 2 * pi / count;
    const double a = k * slice;
    const double gap = (gapDegrees + 2 * (inset / std::max(mid, 1.0)) * 180 / pi) * pi / 180;
    const double start = a - pi / 2 - slice / 2 + gap / 2;
    const double end = a - pi / 2 + slice / 2 - gap / 2;
    // Qt's arcs take degrees counter-clockwise on screen; these angles turn
    // clockwise (y grows downwards), hence the signs.
    const double ro = outer - inset;
    const double ri = inner + inset;
    const double toDegrees = 180 / pi;
    QPainterPath path;
    const QRectF outerRect(centre.x() - ro, centre.y() - ro, 2 * ro, 2 * ro);
    const QRectF innerRect(centre.x() - ri, centre.y() - ri, 2 * ri, 2 * ri);
    path.arcMoveTo(outerRect, -start * toDegrees);
    path.arcTo(outerRect, -start * toDegrees, -(end - start) * toDegrees);
    path.arcTo(innerRect, -end * toDegrees, (end - start) * toDegrees);
    path.closeSubpath();
    return path;
}

QPainterPath sectorShape(QPointF centre, double inner, double outer, int n, int k, double inset,
                         double gapDegrees)
{
    const QPainterPath path = ringSector(centre, inner, outer, n, k, inset, gapDegrees);
    QPainterPathStroker stroker;
    stroker.setWidth(2 * inset);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return path.united(stroker.createStroke(path)).simplified();
}

QPainterPath checkerboard(const QRectF &rect, int squares)
{
    QPainterPath path;
    if (squares <= 0)
        return path;
    const double cell = std::max(rect.width(), rect.height()) / squares;
    if (cell <= 0)
        return path;
    for (int r = 0; rect.top() + r * cell < rect.bottom(); ++r) {
        const double y = rect.top() + r * cell;
        for (int c = 0; rect.left() + c * cell < rect.right(); ++c) {
            if ((r + c) % 2 != 0)
                continue;
            const double x = rect.left() + c * cell;
            path.addRect(QRectF(x, y, cell, cell).intersected(rect));
        }
    }
    return path;
}

QString symbolName(WheelTool tool)
{
    switch (tool) {
    case WheelTool::pen:
        return QStringLiteral("pencil");
    case WheelTool::marker:
        return QStringLiteral("highlighter");
    case WheelTool::rectangle:
        return QStringLiteral("rectangle");
    case WheelTool::circle:
        return QStringLiteral("circle");
    case WheelTool::text:
        return QStringLiteral("textformat");
    case WheelTool::eraser:
        return QStringLiteral("eraser");
    }
    return {};
}

} // namespace tollix::ToolWheel
