#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRegion>

namespace tollix {

// Between Qt's scaled coordinates and the X server's own pixels. With a
// scale factor (QT_SCALE_FACTOR, a high-density screen) a screen keeps its
// top-left corner and its size grows by the factor on the server; X shapes
// and X windows of our own are made in the server's pixels, and the
// server's pointer positions come in them.
namespace nativepixels {

struct Screen
{
    QRect geometry; // Qt's coordinates
    qreal ratio = 1;
};

// The application's screens.
QList<Screen> screens();

// A rectangle of a screen (Qt's global coordinates) on the server: on the
// screen that holds its centre (the first screen when none does).
QRect toNative(const QRect &rect, const QList<Screen> &screens);
QRect toNative(const QRect &rect);
// A point the server gave, in Qt's global coordinates: on the screen whose
// pixels hold it (the first screen when none does).
QPointF fromNative(const QPointF &point, const QList<Screen> &screens);
QPointF fromNative(const QPointF &point);
// A region of a window (its own coordinates) in the window's server pixels:
// every rectangle grows outward to whole pixels.
QRegion toNativeLocal(const QRegion &region, qreal ratio);

} // namespace nativepixels

} // namespace tollix
