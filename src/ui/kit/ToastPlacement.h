#pragma once

#include "model/ToastPosition.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace tollix {

// Where a toast of size goes on a screen whose work area is visible (root
// coordinates, y growing downwards): 24 points in from the edges the
// position names. When it would come within 6 points of avoid (the capture
// bar), it moves 8 points below avoid, or, when that leaves less than the
// 24-point margin at the bottom, 8 points above it but never closer than 4
// points to the top of the work area. Returns the top-left corner.
QPointF toastOrigin(const QRectF &visible, const QSizeF &size, ToastPosition position,
                    const std::optional<QRectF> &avoid = std::nullopt);

} // namespace tollix
