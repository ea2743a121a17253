#include "platform/pipewire/PointerPicture.h"

#include <gtest/gtest.h>

#include <spa/param/video/raw.h>

#include <cstring>
#include <vector>

using tollix::platform::pointerPicture;

namespace {

// Cursor metadata as a desktop lays it out: the cursor, its bitmap right
// after it, the pixels right after the bitmap, with fields a case may spoil.
struct CursorMeta
{
    std::vector<unsigned char> bytes;

    CursorMeta(int width, int height, int stride)
    {
        const size_t pixels = size_t(stride) * size_t(height);
        bytes.assign(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + pixels, 0);
        cursor().id = 1;
        cursor().bitmap_offset = sizeof(spa_meta_cursor);
        bitmap().format = SPA_VIDEO_FORMAT_BGRA;
        bitmap().size = {uint32_t(width), uint32_t(height)};
        bitmap().stride = stride;
        bitmap().offset = sizeof(spa_meta_bitmap);
        // Opaque red, in BGRA's byte order.
        unsigned char *first = bytes.data() + sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap);
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                unsigned char *pixel = first + size_t(row) * stride + size_t(column) * 4;
                pixel[2] = 0xff;
                pixel[3] = 0xff;
            }
        }
    }

    spa_meta_cursor &cursor() { return *reinterpret_cast<spa_meta_cursor *>(bytes.data()); }
    spa_meta_bitmap &bitmap()
    {
        return *reinterpret_cast<spa_meta_bitmap *>(bytes.data() + sizeof(spa_meta_cursor));
    }
};

} // namespace

TEST(PointerPicture, ReadsOnlyAPictureWhollyInsideItsMetadata)
{
    const struct
    {
        const char *name;
        void (*spoil)(CursorMeta &);
        size_t missingBytes;
        bool read;
    } cases[] = {
        {"as laid out", [](CursorMeta &) {}, 0, true},
        {"metadata one byte short of the last row", [](CursorMeta &) {}, 1, false},
        {"bitmap past the end",
         [](CursorMeta &meta) { meta.cursor().bitmap_offset = uint32_t(meta.bytes.size()); }, 0,
         false},
        {"bitmap inside the cursor", [](CursorMeta &meta) { meta.cursor().bitmap_offset = 4; }, 0,
         false},
        {"pixels past the end",
         [](CursorMeta &meta) { meta.bitmap().offset = uint32_t(meta.bytes.size()); }, 0, false},
        {"pixels over the bitmap's own fields", [](CursorMeta &meta) { meta.bitmap().offset = 0; },
         0, false},
        {"taller than the pixels sent", [](CursorMeta &meta) { meta.bitmap().size.height = 40; }, 0,
         false},
        {"a wider stride than the pixels sent",
         [](CursorMeta &meta) { meta.bitmap().stride = 4 * 64; }, 0, false},
        {"a stride narrower than a row", [](CursorMeta &meta) { meta.bitmap().stride = 4; }, 0,
         false},
        {"larger than any pointer",
         [](CursorMeta &meta) {
             meta.bitmap().size = {4096, 4096};
         },
         0, false},
        {"an unknown format",
         [](CursorMeta &meta) { meta.bitmap().format = SPA_VIDEO_FORMAT_UNKNOWN; }, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CursorMeta meta(16, 16, 16 * 4);
        c.spoil(meta);
        const size_t size = meta.bytes.size() - c.missingBytes;
        // The bytes beyond size are not the metadata's: a reader that strays
        // there reads a different colour, which the sanitizers also catch.
        std::vector<unsigned char> exact(meta.bytes.begin(), meta.bytes.begin() + long(size));
        const QImage picture =
            pointerPicture(*reinterpret_cast<const spa_meta_cursor *>(exact.data()), size);
        EXPECT_EQ(!picture.isNull(), c.read);
        if (c.read) {
            EXPECT_EQ(picture.size(), QSize(16, 16));
            EXPECT_EQ(picture.pixel(15, 15), qRgb(0xff, 0, 0));
        }
    }
}
