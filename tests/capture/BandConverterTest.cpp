#include "platform/media/BandConverter.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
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

// Flat colours land on their BT.601 limited-range values, and each chroma
// sample is the mean of its four pixels: a picture of fine stripes of two
// colours gets the chroma of their mixture, not of either.
TEST(BandConverter, ConvertsToLimitedRangeYuvWithChromaOfEveryFourPixels)
{
    struct Case
    {
        QRgb colour;
        int y, u, v;
    };
    const Case cases[] = {
        {0xff000000, 16, 128, 128}, {0xffffffff, 235, 128, 128}, {0xffff0000, 82, 90, 240},
        {0xff00ff00, 145, 54, 34},  {0xff0000ff, 41, 240, 110},  {0xff808080, 126, 128, 128},
        {0x00ff0000, 82, 90, 240}, // the fourth byte is ignored
    };
    const QSize size(64, 32);
    BandConverter converter;
    const Frame frame = yuvFrame(size);
    for (const Case &colour : cases) {
        QImage image(size, QImage::Format_RGB32);
        // Set through the bits, so that the fourth byte stays as given.
        for (int row = 0; row < size.height(); ++row) {
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(row));
            std::fill(line, line + size.width(), quint32(colour.colour));
        }
        converter.convert(image, QRegion(image.rect()), frame.get());
        SCOPED_TRACE(QString::number(colour.colour, 16).toStdString());
        EXPECT_NEAR(frame->data[0][17 * frame->linesize[0] + 33], colour.y, 1);
        EXPECT_NEAR(frame->data[1][8 * frame->linesize[1] + 16], colour.u, 1);
        EXPECT_NEAR(frame->data[2][8 * frame->linesize[2] + 16], colour.v, 1);
    }

    QImage stripes(size, QImage::Format_RGB32);
    for (int row = 0; row < size.height(); ++row) {
        auto *line = reinterpret_cast<quint32 *>(stripes.scanLine(row));
        for (int column = 0; column < size.width(); ++column)
            line[column] = (row + column) % 2 ? 0xff0000ffu : 0xffff0000u;
    }
    converter.convert(stripes, QRegion(stripes.rect()), frame.get());
    // Red and blue in equal parts: U and V halfway between theirs.
    EXPECT_NEAR(frame->data[1][5 * frame->linesize[1] + 7], (90 + 240) / 2, 1);
    EXPECT_NEAR(frame->data[2][5 * frame->linesize[2] + 7], (240 + 110) / 2, 1);
}

} // namespace
