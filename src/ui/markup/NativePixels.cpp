#include "ui/markup/NativePixels.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace tollix::nativepixels {

namespace {

QRect scaledAround(const QRectF &rect, const QPointF &origin, qreal factor)
{
    const QPointF topLeft = origin + (rect.topLeft() - origin) * factor;
    const QPointF bottomRight =
        origin + (rect.topLeft() + QPointF(rect.width(), rect.height()) - origin) * factor;
    const int left = int(std::floor(topLeft.x() + 1e-6));
    const int top = int(std::floor(topLeft.y() + 1e-6));
    const int right = int(std::ceil(bottomRight.x() - 1e-6));
    const int bottom = int(std::ceil(bottomRight.y() - 1e-6));
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

QRect nativeGeometry(const Screen &screen)
{
    return scaledAround(QRectF(screen.geometry), screen.geometry.topLeft(), screen.ratio);
}

} // namespace

QList<Screen> screens()
{
    QList<Screen> result;
    if (!qGuiApp)
        return result;
    for (const QScreen *screen : QGuiApplication::screens())
        result.append({screen->geometry(), screen->devicePixelRatio()});
    return result;
}

QRect toNative(const QRect &rect, const QList<Screen> &screens)
{
    if (screens.isEmpty())
        return rect;
    const Screen *holder = &screens.first();
    for (const Screen &screen : screens) {
        if (screen.geometry.contains(rect.center())) {
            holder = &screen;
            break;
        }
    }
    return scaledAround(QRectF(rect), holder->geometry.topLeft(), holder->ratio);
}

QRect toNative(const QRect &rect)
{
    return toNative(rect, screens());
}

QPointF fromNative(const QPointF &point, const QList<Screen> &screens)
{
    if (screens.isEmpty())
        return point;
    const Screen *holder = &screens.first();
    for (const Screen &screen : screens) {
        if (nativeGeometry(screen).contains(point.toPoint())) {
            holder = &screen;
            break;
        }
    }
    const QPointF origin = holder->geometry.topLeft();
    return origin + (point - origin) / holder->ratio;
}

QPointF fromNative(const QPointF &point)
{
    return fromNative(point, screens());
}

QRegion toNativeLocal(const QRegion &region, qreal ratio)
{
    if (qFuzzyCompare(ratio, 1.0))
        return region;
    QRegion result;
    for (const QRect &rect : region)
        result += scaledAround(QRectF(rect), QPointF(0, 0), ratio);
    return result;
}

} // namespace tollix::nativepixels
