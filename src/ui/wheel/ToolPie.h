#pragma once

#include "ui/wheel/PickerTap.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace tollix {

class ToolPiePointer;

// The rules of the tool pie: tools as pills on a circle around a dial with
// the sketch palette's colour ring, a centre disc and a needle.
namespace ToolPie {

inline constexpr QSizeF size{440, 420};
inline constexpr QPointF centre{220, 210};
inline constexpr double pillRadius = 130;
inline constexpr QSizeF pillSize{134, 42};
inline constexpr double dialDiameter = 88;
inline constexpr QPointF tipCentre{220, 274};

// Pill index of count pills: index 0 straight above the dial, the others
// clockwise at equal steps.
QPointF pillCentre(int count, int index);

// The hint under an aimed pill.
QString toolDescription(WheelTool tool);

// The tip under the dial: the hovered colour, else the selected colour
// while the pointer is over the centre disc, else none.
std::optional<QString> tipText(std::optional<int> hoveredColorIndex, bool hoveringDisc,
                               const QString &selectedColorHex);

// A click at location, recomputed from the fixed centre: the centre disc
// and a click that picks nothing dismiss.
PickerTap tap(const QList<WheelTool> &tools, QPointF location);

} // namespace ToolPie

} // namespace tollix
