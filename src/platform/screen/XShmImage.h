#pragma once

// Private to platform/screen; include after every Qt header (see XConnection.h).

#include <QImage>
#include <QPoint>
#include <QSize>

#include "platform/x11/XConnection.h"
#include "platform/x11/XlibHandles.h"

#include <X11/extensions/XShm.h>

namespace tollix::platform::x11 {

// A picture buffer that the X server fills: shared memory when the server
// offers MIT-SHM and can attach a segment of this process, a plain image
// transfer otherwise.
class XShmImage
{
public:
    // A buffer for drawables of this visual, depth and size; check isValid().
    XShmImage(const XConnection &connection, Visual *visual, int depth, const QSize &size);
    ~XShmImage();

    XShmImage(const XShmImage &) = delete;
    XShmImage &operator=(const XShmImage &) = delete;

    bool isValid() const { return m_image != nullptr; }
    QSize size() const { return m_size; }
    int depth() const { return m_depth; }

    // Reads the area of drawable that starts at origin; false on an X error
    // (the drawable is gone, unmapped or smaller than the buffer).
    bool grab(Drawable drawable, const QPoint &origin);
    // The last picture grabbed, as an opaque Format_RGB32 image of its own.
    QImage toImage() const;

private:
    // Sets the image up over a shared memory segment that the server has
    // attached; false, with no image, when that fails.
    bool attachSharedMemory();
    bool grabWithoutShm(Drawable drawable, const QPoint &origin);

    const XConnection &m_connection;
    Visual *m_visual = nullptr;
    int m_depth = 0;
    QSize m_size;
    SharedMemory m_memory;
    // Over m_memory when attached; its data pointer is cleared before it goes.
    Image m_image;
    XShmSegmentInfo m_segment{};
    bool m_attached = false;
};

} // namespace tollix::platform::x11
