#include "platform/media/BandConverter.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tollix::platform::ffmpeg;

namespace {

Frame yuvFrame(QSize size)
{
    Frame frame = allocateFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = size.width();
    frame->height = size.height();
    check(av_frame_get_buffer(frame.get(), 0), QStringLiteral("frame"));
    return frame;
}

// The largest difference between two pictures' planes.
int largestDifference(const AVFrame *a, const AVFrame *b)
{
    int largest = 0;
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        for (int y = 0; y < a->height >> shift; ++y) {
            for (int x = 0; x < a->width >> shift; ++x)
                largest = std::max(largest, std::abs(a->data[plane][y * a->linesize[plane] + x] -
                                                     b->data[plane][y * b->linesize[plane] + x]));
        }
    }
    return largest;
}

// Converting only the bands and columns that changed leaves the picture as
// converting all of it would: nothing outside is missed, and the edges of
// what was converted match their neighbours.
TEST(BandConverter, ConvertingWhatChangedGivesTheWholeConversion)
{
    const QSize size(1920, 1080);
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(3);
    for (int row = 0; row < size.height(); ++row)
        random.fillRange(reinterpret_cast<quint32 *>(image.scanLine(row)), size.width());

    const Frame live = yuvFrame(size);
    BandConverter converter;
    converter.convert(image, QRegion(image.rect()), live.get());

    const QRect changes[] = {
        {761, 391, 400, 300}, {0, 1075, 7, 5}, {1913, 0, 7, 1}, {40, 200, 3, 3}, {1000, 16, 1, 1}};
    QRegion area;
    for (const QRect &change : changes) {
        for (int row = change.top(); row <= change.bottom(); ++row)
            random.fillRange(reinterpret_cast<quint32 *>(image.scanLine(row)) + change.left(),
                             change.width());
        area += change;
    }
    converter.convert(image, area, live.get());

    const Frame whole = yuvFrame(size);
    BandConverter fresh;
    fresh.convert(image, QRegion(image.rect()), whole.get());
    EXPECT_LE(largestDifference(live.get(), whole.get()), 1);
}

} // namespace
