#pragma once

// Private to platform/screen; include after every Qt header (see XConnection.h).

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

#include "platform/x11/XConnection.h"
#include "platform/x11/XlibHandles.h"

#include <X11/extensions/XShm.h>

namespace tollix::platform::x11 {

// A picture that stays in place from grab to grab: 32-bit BGRX rows in
// memory shared with the X server. A grab copies only the rectangles asked
// for; the server writes them straight into the picture (through a shared
// memory pixmap) where it can, otherwise each rectangle comes over the wire.
class XFrameBuffer
{
public:
    // A picture for drawables of this visual and depth; check isValid().
    XFrameBuffer(const XConnection &connection, Visual *visual, int depth, const QSize &size);
    ~XFrameBuffer();

    XFrameBuffer(const XFrameBuffer &) = delete;
    XFrameBuffer &operator=(const XFrameBuffer &) = delete;

    bool isValid() const { return !m_image.isNull(); }
    QSize size() const { return m_size; }

    // Copies each area (picture coordinates) from source, where it lies at
    // area + offset. False on an X error (the drawable is gone or smaller).
    bool grab(Drawable source, const QPoint &offset, const QList<QRect> &areas);

    // The picture, Format_RGB32 over the buffer itself (the fourth byte is
    // undefined). Every copy shares the buffer and keeps it alive; grabs
    // write into it in place, and the cache key stays the same.
    const QImage &image() const { return m_image; }
    // A view for drawing into the picture in place.
    QImage writableView();

private:
    bool attachPixmap(Visual *visual, int depth);
    bool grabOverTheWire(Drawable source, const QPoint &offset, const QList<QRect> &areas);

    const XConnection &m_connection;
    Visual *m_visual = nullptr;
    QSize m_size;
    qsizetype m_stride = 0;
    std::shared_ptr<SharedMemory> m_memory;
    XShmSegmentInfo m_segment{};
    bool m_attached = false;
    OwnedPixmap m_pixmap;
    GC m_gc = nullptr;
    bool m_directBgrx = false;
    QImage m_image;
};

} // namespace tollix::platform::x11
