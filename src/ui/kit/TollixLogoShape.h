#pragma once

#include <QPainterPath>
#include <QRectF>

namespace tollix {

// The five strokes of the logo's bug, in drawing order.
enum class TollixLogoPart { body, leftEar, rightEar, leftLeg, rightLeg };

namespace TollixLogoShape {

// The part's outline on a 32 x 32 grid scaled by the shorter side of rect
// and anchored at its top left corner.
QPainterPath path(TollixLogoPart part, const QRectF &rect);

} // namespace TollixLogoShape

} // namespace tollix
