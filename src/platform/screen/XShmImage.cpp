#include <QtEndian>

#include "platform/screen/XShmImage.h"

namespace tollix::platform::x11 {

namespace {

bool isDirectBgrx(const XImage *image, const Visual *visual)
{
    return image->bits_per_pixel == 32 && visual->red_mask == 0xff0000 &&
           visual->green_mask == 0xff00 && visual->blue_mask == 0xff &&
           (image->byte_order == LSBFirst) == (QSysInfo::ByteOrder == QSysInfo::LittleEndian);
}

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

} // namespace

XShmImage::XShmImage(const XConnection &connection, Visual *visual, int depth, const QSize &size)
    : m_connection(connection), m_visual(visual), m_depth(depth), m_size(size)
{
    if (size.isEmpty())
        return;
    if (connection.hasShm() && attachSharedMemory())
        return;
    // Without shared memory (none offered, or none that both sides can
    // reach), each grab fills the image with a transfer of its own.
    m_image.reset(XCreateImage(connection.display(), visual, unsigned(depth), ZPixmap, 0, nullptr,
                               unsigned(size.width()), unsigned(size.height()), 32, 0));
}

bool XShmImage::attachSharedMemory()
{
    Display *display = m_connection.display();
    Image image(XShmCreateImage(display, m_visual, unsigned(m_depth), ZPixmap, nullptr, &m_segment,
                                unsigned(m_size.width()), unsigned(m_size.height())));
    if (!image)
        return false;
    SharedMemory memory(size_t(image->bytes_per_line) * size_t(image->height));
    if (memory.isValid()) {
        m_segment.shmid = memory.id();
        m_segment.shmaddr = image->data = memory.address();
        m_segment.readOnly = False;
        XErrorTrap trap(m_connection);
        XShmAttach(display, &m_segment);
        m_attached = !trap.failed();
    }
    if (!m_attached) {
        image->data = nullptr;
        return false;
    }
    m_memory = std::move(memory);
    m_image = std::move(image);
    return true;
}

XShmImage::~XShmImage()
{
    if (!m_image)
        return;
    if (m_attached) {
        // The server lets go of the segment before this process unmaps it.
        if (!m_connection.isBroken()) {
            XShmDetach(m_connection.display(), &m_segment);
            m_connection.sync();
        }
        m_image->data = nullptr;
    }
}

bool XShmImage::grab(Drawable drawable, const QPoint &origin)
{
    if (!m_image)
        return false;
    if (!m_attached)
        return grabWithoutShm(drawable, origin);
    XErrorTrap trap(m_connection);
    const bool read = XShmGetImage(m_connection.display(), drawable, m_image.get(), origin.x(),
                                   origin.y(), AllPlanes);
    return read && !trap.failed();
}

bool XShmImage::grabWithoutShm(Drawable drawable, const QPoint &origin)
{
    XErrorTrap trap(m_connection);
    Image fresh(XGetImage(m_connection.display(), drawable, origin.x(), origin.y(),
                          unsigned(m_size.width()), unsigned(m_size.height()), AllPlanes, ZPixmap));
    if (!fresh || trap.failed())
        return false;
    m_image = std::move(fresh);
    return true;
}

QImage XShmImage::toImage() const
{
    if (!m_image || !m_image->data)
        return {};
    QImage result(m_size, QImage::Format_RGB32);
    // The masks come from the visual given at creation: a read from a pixmap
    // leaves the image's own masks at zero, as pixmaps have no visual.
    if (isDirectBgrx(m_image.get(), m_visual)) {
        for (int row = 0; row < m_size.height(); ++row) {
            const auto *source = reinterpret_cast<const quint32 *>(
                m_image->data + qsizetype(row) * m_image->bytes_per_line);
            auto *target = reinterpret_cast<quint32 *>(result.scanLine(row));
            // The server leaves the fourth byte undefined; Qt wants it opaque.
            for (int column = 0; column < m_size.width(); ++column)
                target[column] = source[column] | 0xff000000u;
        }
        return result;
    }
    for (int row = 0; row < m_size.height(); ++row) {
        auto *target = reinterpret_cast<QRgb *>(result.scanLine(row));
        for (int column = 0; column < m_size.width(); ++column) {
            const unsigned long pixel = XGetPixel(m_image.get(), column, row);
            target[column] =
                qRgb(channel(pixel, m_image->red_mask), channel(pixel, m_image->green_mask),
                     channel(pixel, m_image->blue_mask));
        }
    }
    return result;
}

} // namespace tollix::platform::x11
