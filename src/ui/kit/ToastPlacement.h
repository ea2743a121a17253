#pragma once

#include "model/ToastPosition.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace tollix {

// Where a toast of size goes on a screen whose work area is visible (root
// coordinates, y growing downwards): 24 points in from the edges the
// position names. Toasts keep clear of the rectangles in avoid (the
// application's open floating windows): when the toast would come within 6
// points of one, it moves up or down, never sideways, to the nearest place
// 8 points below or above one of them that is clear of them all, at least 4
// points below the top of the work area and 24 above its bottom; of two
// places as near, the lower. When there is no such place, it goes 8 points
// below the first rectangle it meets, or, when that leaves less than the
// 24-point margin at the bottom, 8 points above it but never closer than 4
// points to the top of the work area. Returns the top-left corner.
QPointF toastOrigin(const QRectF &visible, const QSizeF &size, ToastPosition position,
                    const QList<QRectF> &avoid = {});

} // namespace tollix
