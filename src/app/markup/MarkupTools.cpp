#include "app/markup/MarkupTools.h"

#include <cmath>

namespace tollix::MarkupTools {

const QList<WheelTool> &stripTools()
{
    static const QList<WheelTool> tools{WheelTool::pen, WheelTool::marker, WheelTool::rectangle,
                                        WheelTool::circle, WheelTool::text};
    return tools;
}

QString hexText(const QColor &color)
{
    const QColor rgb = color.toRgb();
    auto component = [](float value) { return int(std::lround(double(value) * 255.0)); };
    return QStringLiteral("%1%2%3")
        .arg(component(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace tollix::MarkupTools
