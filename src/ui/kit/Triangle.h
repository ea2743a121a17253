#pragma once

#include <QPainterPath>
#include <QRectF>

namespace tollix::Triangle {

// An isosceles triangle filling rect: apex at the top centre, base along the
// bottom edge.
QPainterPath path(const QRectF &rect);

} // namespace tollix::Triangle
