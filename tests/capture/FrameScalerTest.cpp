#include "platform/screen/FrameScaler.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

using tollix::platform::FrameScaler;

namespace {

// A picture over memory of the test's own, changed in place the way the
// screen layer changes its picture: the cache key stays.
struct LivePicture
{
    explicit LivePicture(QSize size)
        : pixels(size_t(size.width()) * size_t(size.height())),
          image(reinterpret_cast<uchar *>(pixels.data()), size.width(), size.height(),
                size.width() * 4, QImage::Format_RGB32)
    {
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                pixels[size_t(y * size.width() + x)] =
                    qRgb((x * 7) & 255, (y * 5) & 255, ((x ^ y) * 3) & 255);
        }
    }
    void fill(const QRect &area, QRgb colour)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::fill_n(pixels.begin() + y * image.width() + area.left(), area.width(), colour);
    }

    std::vector<QRgb> pixels;
    QImage image;
};

bool sameColours(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff))
                return false;
        }
    }
    return true;
}

// Scaling only the rows a change reaches gives the very picture that
// scaling all of it gives, while the output stays one buffer in place.
TEST(FrameScaler, AChangedAreaIsScaledAgainAloneAndMatchesAWholeScaling)
{
    struct Case
    {
        QSize source;
        QSize output;
        bool fit;
        QRect change;
    };
    const Case cases[] = {
        {{2561, 1441}, {1920, 1080}, false, {600, 500, 300, 40}},
        {{3840, 2160}, {1920, 1080}, false, {0, 0, 3840, 3}},
        {{3840, 2160}, {1920, 1080}, false, {100, 2150, 50, 10}},
        {{404, 302}, {400, 300}, true, {10, 150, 20, 20}},
        {{300, 200}, {640, 480}, true, {10, 190, 30, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.width());
        LivePicture picture(c.source);
        FrameScaler scaler;
        QRegion drawn;
        const QImage first = scaler.scale(picture.image, QRegion(picture.image.rect()), c.output,
                                          c.fit, Qt::darkGray, drawn);
        ASSERT_EQ(first.size(), c.output);
        EXPECT_EQ(drawn, QRegion(first.rect()));
        const qint64 key = first.cacheKey();
        const QImage before = first.copy();

        picture.fill(c.change, qRgb(250, 20, 120));
        const QImage second =
            scaler.scale(picture.image, QRegion(c.change), c.output, c.fit, Qt::darkGray, drawn);
        EXPECT_EQ(second.cacheKey(), key);
        EXPECT_LT(drawn.boundingRect().height(), c.output.height() / 4);

        FrameScaler fresh;
        QRegion all;
        const QImage expected = fresh.scale(picture.image, QRegion(picture.image.rect()), c.output,
                                            c.fit, Qt::darkGray, all);
        EXPECT_TRUE(sameColours(second, expected));
        // Whatever differs from the picture before lies in what was drawn.
        for (int y = 0; y < second.height(); ++y) {
            for (int x = 0; x < second.width(); ++x) {
                const bool differs =
                    (second.pixel(x, y) & 0xffffff) != (before.pixel(x, y) & 0xffffff);
                if (differs) {
                    ASSERT_TRUE(drawn.contains(QPoint(x, y))) << x << "," << y;
                }
            }
        }
    }
}

TEST(FrameScaler, AnotherPictureOrAnotherShapeIsScaledWhole)
{
    LivePicture picture({800, 600});
    FrameScaler scaler;
    QRegion drawn;
    scaler.scale(picture.image, QRegion(picture.image.rect()), {400, 300}, false, Qt::black, drawn);

    // A different buffer: the change given cannot be trusted.
    const QImage copy = picture.image.copy();
    scaler.scale(copy, QRegion(0, 0, 4, 4), {400, 300}, false, Qt::black, drawn);
    EXPECT_EQ(drawn, QRegion(0, 0, 400, 300));

    // A new output size makes a new output, letterboxed on the background.
    const QImage boxed =
        scaler.scale(picture.image, QRegion(0, 0, 4, 4), {400, 400}, true, Qt::blue, drawn);
    EXPECT_EQ(drawn, QRegion(0, 0, 400, 400));
    EXPECT_EQ(boxed.pixel(200, 5) & 0xffffff, QColor(Qt::blue).rgb() & 0xffffff);
    EXPECT_EQ(FrameScaler::placement({800, 600}, {400, 400}, true), QRect(0, 50, 400, 300));

    EXPECT_TRUE(scaler.scale(QImage(), {}, {400, 300}, false, Qt::black, drawn).isNull());
    EXPECT_TRUE(drawn.isEmpty());
}

} // namespace
