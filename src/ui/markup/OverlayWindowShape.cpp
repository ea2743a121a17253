#include "ui/markup/OverlayWindowShape.h"

#include "ui/markup/NativePixels.h"

#include <QGuiApplication>
#include <QWidget>

#include <vector>

// Xlib after every Qt header: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

namespace tollix::overlayshape {

namespace {

Display *display()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The region (the window's coordinates) in the server's pixels.
std::vector<XRectangle> rectangles(const QWidget *window, const QRegion &region)
{
    std::vector<XRectangle> result;
    for (const QRect &rect : nativepixels::toNativeLocal(region, window->devicePixelRatioF())) {
        result.push_back(XRectangle{short(rect.x()), short(rect.y()), ushort(rect.width()),
                                    ushort(rect.height())});
    }
    return result;
}

} // namespace

quint32 windowNumber(QWidget *window)
{
    if (!display() || !window)
        return 0;
    return quint32(window->winId());
}

void setInputRegion(QWidget *window, const QRegion &region)
{
    Display *x = display();
    if (!x || !window)
        return;
    std::vector<XRectangle> rects = rectangles(window, region);
    const XserverRegion shape = XFixesCreateRegion(x, rects.data(), int(rects.size()));
    XFixesSetWindowShapeRegion(x, Window(window->winId()), ShapeInput, 0, 0, shape);
    XFixesDestroyRegion(x, shape);
    XFlush(x);
}

void resetInputRegion(QWidget *window)
{
    Display *x = display();
    if (!x || !window)
        return;
    XFixesSetWindowShapeRegion(x, Window(window->winId()), ShapeInput, 0, 0, 0);
    XFlush(x);
}

void setBoundingRegion(QWidget *window, const QRegion &region)
{
    Display *x = display();
    if (!x || !window)
        return;
    std::vector<XRectangle> rects = rectangles(window, region);
    XShapeCombineRectangles(x, Window(window->winId()), ShapeBounding, 0, 0, rects.data(),
                            int(rects.size()), ShapeSet, Unsorted);
    XFlush(x);
}

void raise(QWidget *window)
{
    Display *x = display();
    if (!x || !window)
        return;
    XRaiseWindow(x, Window(window->winId()));
    XFlush(x);
}

} // namespace tollix::overlayshape
