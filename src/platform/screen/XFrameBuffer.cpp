#include <QtEndian>

#include <cstring>

#include "platform/screen/XFrameBuffer.h"

namespace tollix::platform::x11 {

namespace {

int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long maximum = mask >> shift;
    return int(((pixel & mask) >> shift) * 255 / maximum);
}

bool isBgrxVisual(const Visual *visual)
{
    return visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
           visual->blue_mask == 0xff;
}

int bitsPerPixel(Display *display, int depth)
{
    int count = 0;
    const XData<XPixmapFormatValues> formats(XListPixmapFormats(display, &count));
    for (int i = 0; formats && i < count; ++i) {
        if (formats.get()[i].depth == depth)
            return formats.get()[i].bits_per_pixel;
    }
    return 0;
}

void releaseMemory(void *owner)
{
    delete static_cast<std::shared_ptr<SharedMemory> *>(owner);
}

} // namespace

XFrameBuffer::XFrameBuffer(const XConnection &connection, Visual *visual, int depth,
                           const QSize &size)
    : m_connection(connection), m_visual(visual), m_size(size),
      m_stride(qsizetype(size.width()) * 4)
{
    if (size.isEmpty())
        return;
    m_memory = std::make_shared<SharedMemory>(size_t(m_stride) * size_t(size.height()));
    if (!m_memory->isValid())
        return;
    Display *display = connection.display();
    m_directBgrx = isBgrxVisual(visual) && bitsPerPixel(display, depth) == 32 &&
                   ImageByteOrder(display) ==
                       (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst);
    if (m_directBgrx && connection.hasShm())
        m_attached = attachPixmap(visual, depth);
    m_image = QImage(reinterpret_cast<const uchar *>(m_memory->address()), size.width(),
                     size.height(), m_stride, QImage::Format_RGB32, releaseMemory,
                     new std::shared_ptr<SharedMemory>(m_memory));
}

bool XFrameBuffer::attachPixmap(Visual *, int depth)
{
    Display *display = m_connection.display();
    int major = 0;
    int minor = 0;
    Bool sharedPixmaps = False;
    if (!XShmQueryVersion(display, &major, &minor, &sharedPixmaps) || !sharedPixmaps ||
        XShmPixmapFormat(display) != ZPixmap)
        return false;
    m_segment.shmid = m_memory->id();
    m_segment.shmaddr = m_memory->address();
    m_segment.readOnly = False;
    XErrorTrap trap(m_connection);
    XShmAttach(display, &m_segment);
    const Pixmap pixmap =
        XShmCreatePixmap(display, m_connection.root(), m_memory->address(), &m_segment,
                         unsigned(m_size.width()), unsigned(m_size.height()), unsigned(depth));
    XGCValues values{};
    // Copies from the root take the windows on it; no exposure events.
    values.subwindow_mode = IncludeInferiors;
    values.graphics_exposures = False;
    m_gc = XCreateGC(display, pixmap, GCSubwindowMode | GCGraphicsExposures, &values);
    if (trap.failed()) {
        if (m_gc && !m_connection.isBroken())
            XFreeGC(display, m_gc);
        m_gc = nullptr;
        if (!m_connection.isBroken()) {
            XFreePixmap(display, pixmap);
            XShmDetach(display, &m_segment);
            m_connection.sync();
        }
        return false;
    }
    m_pixmap = OwnedPixmap(m_connection, pixmap);
    return true;
}

XFrameBuffer::~XFrameBuffer()
{
    if (!m_attached)
        return;
    Display *display = m_connection.display();
    // Also on a broken connection: the GC is Xlib's own allocation, and
    // freeing it only queues a request that Xlib no longer sends.
    XFreeGC(display, m_gc);
    if (m_connection.isBroken())
        return;
    m_pixmap.reset();
    XShmDetach(display, &m_segment);
    // The server lets go of the segment before anyone unmaps it.
    m_connection.sync();
}

QImage XFrameBuffer::writableView()
{
    if (!m_memory || !m_memory->isValid())
        return {};
    return QImage(reinterpret_cast<uchar *>(m_memory->address()), m_size.width(), m_size.height(),
                  m_stride, QImage::Format_RGB32);
}

bool XFrameBuffer::grab(Drawable source, const QPoint &offset, const QList<QRect> &areas)
{
    if (!isValid())
        return false;
    const QRect bounds(QPoint(0, 0), m_size);
    QList<QRect> clipped;
    for (const QRect &area : areas) {
        const QRect inside = area.intersected(bounds);
        if (!inside.isEmpty())
            clipped.append(inside);
    }
    if (clipped.isEmpty())
        return true;
    if (!m_attached)
        return grabOverTheWire(source, offset, clipped);
    XErrorTrap trap(m_connection);
    for (const QRect &area : clipped)
        XCopyArea(m_connection.display(), source, m_pixmap.get(), m_gc, area.x() + offset.x(),
                  area.y() + offset.y(), unsigned(area.width()), unsigned(area.height()), area.x(),
                  area.y());
    // The server has written the pixels once it answered.
    return !trap.failed();
}

bool XFrameBuffer::grabOverTheWire(Drawable source, const QPoint &offset, const QList<QRect> &areas)
{
    char *pixels = m_memory->address();
    for (const QRect &area : areas) {
        XErrorTrap trap(m_connection);
        const Image part(XGetImage(m_connection.display(), source, area.x() + offset.x(),
                                   area.y() + offset.y(), unsigned(area.width()),
                                   unsigned(area.height()), AllPlanes, ZPixmap));
        if (!part || trap.failed())
            return false;
        for (int row = 0; row < area.height(); ++row) {
            auto *target =
                reinterpret_cast<quint32 *>(pixels + (area.y() + row) * m_stride) + area.x();
            if (m_directBgrx && part->bits_per_pixel == 32) {
                std::memcpy(target, part->data + qsizetype(row) * part->bytes_per_line,
                            size_t(area.width()) * 4);
                continue;
            }
            // Masks of the visual: an image read from a pixmap has none.
            for (int column = 0; column < area.width(); ++column) {
                const unsigned long pixel = XGetPixel(part.get(), column, row);
                target[column] =
                    qRgb(channel(pixel, m_visual->red_mask), channel(pixel, m_visual->green_mask),
                         channel(pixel, m_visual->blue_mask));
            }
        }
    }
    return true;
}

} // namespace tollix::platform::x11
