#pragma once

// Private to platform/screen; include after every Qt header (see XConnection.h).

#include "platform/screen/ContentFilter.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>

#include <memory>
#include <optional>
#include <utility>

#include "platform/screen/XFrameBuffer.h"
#include "platform/x11/XConnection.h"
#include "platform/x11/XlibHandles.h"

namespace tollix::platform::x11 {

// Reads the picture of a content filter at full size, without the pointer,
// into a picture that stays in place: a grab reads only what changed.
// Windows are read through Composite, so a window covered by others or
// partly off screen still shows whole.
class XContentGrabber
{
public:
    // Throws ScreenError when the filter's monitor or window is not there or
    // the server lacks what the filter needs.
    XContentGrabber(const XConnection &connection, const ContentFilter &filter,
                    const QColor &background);
    ~XContentGrabber();

    XContentGrabber(const XContentGrabber &) = delete;
    XContentGrabber &operator=(const XContentGrabber &) = delete;

    // Brings picture() up to date: the areas given (picture coordinates),
    // or all of it when everything is set or the picture had to be made
    // anew. Gives what changed, in picture coordinates; none when there is
    // nothing to read at the moment (an unmapped window).
    std::optional<QRegion> grab(const QList<QRect> &areas, bool everything);
    // The picture of the last grab that succeeded; see XFrameBuffer::image().
    QImage picture() const;
    // A view for drawing into the picture in place.
    QImage writablePicture();
    // Root coordinates of the picture's top-left corner at the last grab.
    QPoint origin() const { return m_origin; }
    // A copy of the picture now, of its own.
    QImage still();

    // The recorded monitor, for display and application sources.
    QRect displayFrame() const { return m_displayFrame; }
    void setDisplayFrame(const QRect &frame) { m_displayFrame = frame; }
    // Reads the application's window list again.
    void refreshApplicationWindows();

private:
    struct CompositedWindow;

    std::optional<QRegion> grabDisplay(const QList<QRect> &areas, bool everything);
    std::optional<QRegion> grabWindow(const QList<QRect> &areas, bool everything);
    std::optional<QRegion> grabApplication(bool everything);
    // Where window's contents changed since the last call, in window
    // coordinates; none when that is not known (read it whole).
    std::optional<QList<QRect>> takeDamage(CompositedWindow &window);
    std::optional<QRegion> readWindow(CompositedWindow &window, QList<QRect> areas,
                                      bool everything);
    // Names the composite pixmap of a window with this border width, with
    // the size of the window's contents in it; none when the window is gone.
    std::optional<std::pair<OwnedPixmap, QSize>> namePixmap(Window window, int border);
    void release(CompositedWindow &window);
    // Releases the window and lets go of it on the server.
    void forget(CompositedWindow &window);

    const XConnection &m_connection;
    ContentFilter m_filter;
    QColor m_background;
    QRect m_displayFrame;
    QPoint m_origin;
    std::unique_ptr<XFrameBuffer> m_rootBuffer;
    // The picture of an application source, drawn from its windows.
    std::unique_ptr<XFrameBuffer> m_canvas;
    std::vector<std::unique_ptr<CompositedWindow>> m_windows;
    // Where windows of an application source that went away were drawn.
    QRegion m_uncovered;
};

} // namespace tollix::platform::x11
