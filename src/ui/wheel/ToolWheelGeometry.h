#pragma once

#include "model/ToolWheelStyle.h"
#include "model/WheelTool.h"

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace tollix {

// Hit testing and placement of the markup tool pickers. Offsets are from a
// picker's centre with y growing downwards; directions are angles clockwise
// from straight up (up 0, right π/2, down π, left 3π/2).
namespace ToolWheelGeometry {

// What a point of the classic or modern wheel is over.
struct Hit
{
    enum class Kind { tool, color, currentColor };
    Kind kind = Kind::currentColor;
    WheelTool tool = WheelTool::pen;
    // For color: the index into the wheel's colours; the index equal to
    // their count is the custom-colour swatch.
    int colorIndex = 0;

    static Hit ofTool(WheelTool tool) { return {Kind::tool, tool, 0}; }
    static Hit ofColor(int index) { return {Kind::color, WheelTool::pen, index}; }
    static Hit ofCurrentColor() { return {}; }

    bool operator==(const Hit &other) const
    {
        if (kind != other.kind)
            return false;
        if (kind == Kind::tool)
            return tool == other.tool;
        if (kind == Kind::color)
            return colorIndex == other.colorIndex;
        return true;
    }
};

// The direction of an offset in radians, in [0, 2π).
double direction(double dx, double dy);

// point moved just far enough that a circle of radius around it lies inside
// rect; the rect's centre when the circle does not fit; point itself for an
// empty rect.
QPointF clampedCenter(QPointF point, double radius, const QRectF &rect);

// The pie's colour ring lies beyond 14.5 and up to 30 from the centre.
inline constexpr double pieDiscRadius = 14.5;
inline constexpr double pieRingRadius = 30;

// The sketch palette index under an offset on the pie's colour ring.
std::optional<int> pieColorIndex(double dx, double dy);
// The index of the pie tool whose direction is nearest, beyond the ring.
std::optional<int> pieToolIndex(int count, double dx, double dy);
// The sector of count equal sectors that angle falls in; sector 0 is
// centred straight up.
int sectorIndex(int count, double angle);

// The frame of the classic and modern wheels and their zones.
struct WheelLayout
{
    QSizeF frame;
    QPointF centre;
    // The reference radius: the outer edge of the tool zone.
    double radius = 0;
};
WheelLayout wheelLayout(ToolWheelStyle style);

// What a point of a classic (or, for any other style, modern) wheel's frame
// is over; none between the rings, beyond the tool zone, and in the tool
// zone without tools.
std::optional<Hit> wheelHit(ToolWheelStyle style, const QList<WheelTool> &tools, int colorCount,
                            QPointF point);

// One screen: its whole rect and the part that panels may use, root
// coordinates.
struct ScreenArea
{
    QRect frame;
    QRect available;
};

// The top left of a panel of size centred on pointer and moved into the
// usable area of the screen under the pointer (else the primary screen,
// else the first); centred on the pointer when there is no screen.
QPointF panelOrigin(QSizeF size, QPointF pointer, const QList<ScreenArea> &screens,
                    int primaryIndex);

} // namespace ToolWheelGeometry

} // namespace tollix
