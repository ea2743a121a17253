#include "platform/pipewire/PointerPicture.h"

#include <spa/param/video/raw.h>

namespace tollix::platform {

namespace {

// Whether length bytes from offset lie within size, without overflowing.
bool holds(size_t size, size_t offset, size_t length)
{
    return offset <= size && length <= size - offset;
}

} // namespace

QImage pointerPicture(const spa_meta_cursor &meta, size_t metaSize)
{
    if (meta.bitmap_offset < sizeof(spa_meta_cursor) ||
        !holds(metaSize, meta.bitmap_offset, sizeof(spa_meta_bitmap)))
        return {};
    const auto *bitmap = SPA_PTROFF(&meta, meta.bitmap_offset, const spa_meta_bitmap);
    const auto format = spa_video_format(bitmap->format);
    QImage::Format imageFormat = QImage::Format_Invalid;
    if (format == SPA_VIDEO_FORMAT_RGBA)
        imageFormat = QImage::Format_RGBA8888;
    else if (format == SPA_VIDEO_FORMAT_BGRA)
        imageFormat = QImage::Format_ARGB32;
    const int width = int(bitmap->size.width);
    const int height = int(bitmap->size.height);
    if (imageFormat == QImage::Format_Invalid || width <= 0 || height <= 0 ||
        width > largestPointerPicture || height > largestPointerPicture ||
        bitmap->stride < width * 4)
        return {};
    // The picture's last row ends width * 4 bytes after its start.
    const size_t pixelsStart = size_t(meta.bitmap_offset) + bitmap->offset;
    const size_t pixelsLength = size_t(bitmap->stride) * size_t(height - 1) + size_t(width) * 4;
    if (bitmap->offset < sizeof(spa_meta_bitmap) || !holds(metaSize, pixelsStart, pixelsLength))
        return {};
    const auto *pixels = SPA_PTROFF(bitmap, bitmap->offset, const uchar);
    return QImage(pixels, width, height, bitmap->stride, imageFormat)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace tollix::platform
