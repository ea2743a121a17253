#include "platform/screen/ScreenReadCheck.h"

#include <QImage>

// Xlib after every Qt header: its macros clash with Qt's names.
#include "platform/screen/XFrameBuffer.h"

namespace tollix::platform {

namespace {

// A small patch in the corner: every screen has one.
constexpr int patchSide = 16;

// Fills the buffer with fill, copies the root's corner into it, and says
// whether any pixel's colour changed (the fourth byte is undefined).
bool copyChanges(const x11::XConnection &connection, x11::XFrameBuffer &buffer, uchar fill)
{
    QImage view = buffer.writableView();
    if (view.isNull())
        return false;
    view.fill(QColor(fill, fill, fill));
    const QRect patch(0, 0, patchSide, patchSide);
    if (!buffer.grab(connection.root(), QPoint(0, 0), {patch}))
        return false;
    const QRgb untouched = qRgb(fill, fill, fill) & RGB_MASK;
    for (int y = 0; y < patchSide; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(buffer.image().constScanLine(y));
        for (int x = 0; x < patchSide; ++x) {
            if ((row[x] & RGB_MASK) != untouched)
                return true;
        }
    }
    return false;
}

} // namespace

bool readsRootWindow(const x11::XConnection &connection)
{
    if (connection.isBroken())
        return false;
    Display *display = connection.display();
    const int screen = connection.screenNumber();
    x11::XFrameBuffer buffer(connection, DefaultVisual(display, screen),
                             DefaultDepth(display, screen), QSize(patchSide, patchSide));
    if (!buffer.isValid())
        return false;
    // Two fills: a corner that happens to have the first colour all over
    // still changes the second.
    return copyChanges(connection, buffer, 0xa5) || copyChanges(connection, buffer, 0x5a);
}

} // namespace tollix::platform
