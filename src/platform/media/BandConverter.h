#pragma once

// Internal to the video layer: brings a YUV 4:2:0 picture up to date with the
// rows of a 32-bit picture that changed.

#include "platform/media/FfmpegHandles.h"

#include <QImage>
#include <QRegion>
#include <QSize>

#include <utility>
#include <vector>

namespace tollix::platform::ffmpeg {

// Converts bands of rows, so that a small change costs a small conversion.
// Bands are 16 rows high and start at multiples of 16, the grid of the
// encoder's macroblocks; neighbouring bands go in one pass, over the columns
// that changed in any of them (in steps of 32). Keeps a scaler for each size
// of such a pass it met lately; one converter per picture size, used from
// one thread at a time.
class BandConverter
{
public:
    static constexpr int bandHeight = 16;

    BandConverter() = default;
    ~BandConverter();
    BandConverter(const BandConverter &) = delete;
    BandConverter &operator=(const BandConverter &) = delete;

    // Whether image can be converted band by band into frame: a 32-bit
    // picture of the frame's size, or one pixel wider or higher (an odd side
    // that the encoder cut).
    static bool fits(const QImage &image, const AVFrame *frame);
    // Converts the part of every band of image that area touches into frame
    // (YUV420P, buffers allocated and writable). image must fit.
    void convert(const QImage &image, const QRegion &area, AVFrame *frame);

private:
    SwsContext *context(int width, int height);

    // Runs of changed bands keep their sizes while the same area changes.
    std::vector<std::pair<QSize, SwsContext *>> m_contexts;
};

} // namespace tollix::platform::ffmpeg
