#include "GalleryPages.h"

#include "model/SketchPalette.h"
#include "ui/wheel/ToolPie.h"
#include "ui/wheel/ToolPiePointer.h"
#include "ui/wheel/ToolPieView.h"
#include "ui/wheel/ToolWheelGeometry.h"
#include "ui/wheel/ToolWheelView.h"

#include <QWidget>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace {

using namespace tollix;

const QList<WheelTool> pieTools{WheelTool::pen, WheelTool::marker, WheelTool::rectangle,
                                WheelTool::circle, WheelTool::text};
const QList<WheelTool> wheelTools{WheelTool::pen,    WheelTool::marker, WheelTool::rectangle,
                                  WheelTool::eraser, WheelTool::circle, WheelTool::text};

QPointF at(QPointF centre, double distance, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return centre + QPointF(distance * std::sin(a), -distance * std::cos(a));
}

// The picker over a plain desktop-like backdrop, as it floats on screen.
bool savePicker(QWidget *picker, const QString &folder, const QString &name)
{
    std::unique_ptr<QWidget> backdrop(gallery::row({picker}));
    backdrop->setStyleSheet(QStringLiteral("background: #8E8A94;"));
    return gallery::save(*backdrop, folder, name);
}

// The pie with the pointer at pointerAt, or with no pointer over it at all.
bool savePie(const QString &folder, const QString &name, std::optional<QPointF> pointerAt,
             const QString &colorHex = QStringLiteral("FF3B30"))
{
    ToolPiePointer pointer;
    if (pointerAt)
        pointer.update(int(pieTools.size()), *pointerAt, ToolPie::centre);
    auto *pie = new ToolPieView({pieTools, WheelTool::pen, colorHex}, pointer);
    pie->finishAnimations();
    return savePicker(pie, folder, name);
}

bool saveWheel(const QString &folder, const QString &name, ToolWheelStyle style,
               std::optional<QPointF> hover, const QString &colorHex = QStringLiteral("FF3B30"))
{
    auto *wheel =
        new ToolWheelView({style, wheelTools, toolWheelColors(), WheelTool::pen, colorHex});
    wheel->hover(hover);
    return savePicker(wheel, folder, name);
}

bool render(const QString &folder)
{
    bool ok = true;
    const int count = int(pieTools.size());
    // The pie with each tool aimed at (the pen stays selected), a hovered
    // colour, the centre disc, and a colour snapped from outside the palette.
    for (int i = 0; i < count; ++i)
        ok &= savePie(folder, "toolwheel-pie-" + toText(pieTools.at(i)),
                      ToolPie::pillCentre(count, i));
    ok &= savePie(folder, "toolwheel-pie-hover-color", at(ToolPie::centre, 22, 144));
    ok &= savePie(folder, "toolwheel-pie-hover-disc", ToolPie::centre, "845DF9");
    ok &= savePie(folder, "toolwheel-pie-idle", std::nullopt, "FFD84A");

    for (ToolWheelStyle style : {ToolWheelStyle::classic, ToolWheelStyle::modern}) {
        const auto layout = ToolWheelGeometry::wheelLayout(style);
        const QString prefix = "toolwheel-" + toText(style) + "-";
        const int n = int(wheelTools.size());
        for (int k = 0; k < n; ++k)
            ok &= saveWheel(folder, prefix + toText(wheelTools.at(k)), style,
                            at(layout.centre, 0.7 * layout.radius, k * 360.0 / n));
        const double ring = 0.3 * layout.radius;
        ok &= saveWheel(folder, prefix + "hover-color", style, at(layout.centre, ring, 120),
                        "FF9500");
        ok &= saveWheel(folder, prefix + "hover-custom", style, at(layout.centre, ring, 320),
                        "007AFF");
    }
    return ok;
}

const gallery::Page page("toolwheel", render, gallery::Themes::lightAndDark);

} // namespace
