#include "ui/wheel/ToolPie.h"

#include "model/SketchPalette.h"
#include "ui/wheel/ToolWheelGeometry.h"

#include <cmath>
#include <numbers>

namespace tollix::ToolPie {

QPointF pillCentre(int count, int index)
{
    if (count < 1)
        return centre;
    const double t = (360.0 / count) * index * std::numbers::pi / 180;
    return {centre.x() + pillRadius * std::sin(t), centre.y() - pillRadius * std::cos(t)};
}

QString toolDescription(WheelTool tool)
{
    switch (tool) {
    case WheelTool::pen:
        return QStringLiteral("Draw a precise freehand line");
    case WheelTool::marker:
        return QStringLiteral("Add a broad translucent highlight");
    case WheelTool::rectangle:
        return QStringLiteral("Outline an area with no fill");
    case WheelTool::circle:
        return QStringLiteral("Outline a round area with no fill");
    case WheelTool::text:
        return QStringLiteral("Place a text note");
    case WheelTool::eraser:
        return QStringLiteral("Rub out strokes");
    }
    return {};
}

std::optional<QString> tipText(std::optional<int> hoveredColorIndex, bool hoveringDisc,
                               const QString &selectedColorHex)
{
    const QList<NamedColor> &palette = SketchPalette::colors();
    const int selected = SketchPalette::nearestIndex(selectedColorHex);
    if (hoveredColorIndex && *hoveredColorIndex >= 0 && *hoveredColorIndex < palette.size()) {
        QString text = QStringLiteral("Pick ") + palette.at(*hoveredColorIndex).name.toLower() +
                       QStringLiteral(" color");
        if (*hoveredColorIndex == selected)
            text += QStringLiteral(" · Selected");
        return text;
    }
    if (hoveringDisc)
        return QStringLiteral("Selected color · ") + palette.at(selected).name +
               QStringLiteral(" · Press to close picker");
    return std::nullopt;
}

PickerTap tap(const QList<WheelTool> &tools, QPointF location)
{
    const double dx = location.x() - centre.x();
    const double dy = location.y() - centre.y();
    if (std::hypot(dx, dy) <= ToolWheelGeometry::pieDiscRadius)
        return PickerTap::dismiss();
    if (const std::optional<int> colour = ToolWheelGeometry::pieColorIndex(dx, dy))
        return PickerTap::color(SketchPalette::colors().at(*colour).hex);
    if (const std::optional<int> tool = ToolWheelGeometry::pieToolIndex(int(tools.size()), dx, dy))
        return PickerTap::pick(tools.at(*tool));
    return PickerTap::dismiss();
}

} // namespace tollix::ToolPie
