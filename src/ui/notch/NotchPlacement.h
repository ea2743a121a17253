#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the review bar sits: centred on the top edge of the primary screen,
// which stands for the camera housing of other platforms. Root coordinates
// (origin top left, y down).
namespace tollix::NotchPlacement {

inline constexpr QSizeF collapsedSize{158, 28};
inline constexpr QSizeF expandedSize{640, 384};

// The screen the bar belongs on: the primary, listed first; none without
// screens.
std::optional<QRectF> notchScreen(const QList<QRectF> &screens);

// The bar's frame on screen: its top edge flush with the screen's top,
// centred on the screen's middle.
QRectF frame(const QRectF &screen, bool expanded);

} // namespace tollix::NotchPlacement
