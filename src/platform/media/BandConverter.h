#pragma once

// Internal to the video layer: brings a YUV 4:2:0 picture up to date with the
// rows of a 32-bit picture that changed.

#include "platform/media/FfmpegHandles.h"

#include <QImage>
#include <QRegion>

namespace tollix::platform::ffmpeg {

// Converts bands of rows, so that a small change costs a small conversion.
// Bands are 16 rows high and start at multiples of 16, the grid of the
// encoder's macroblocks; in each band only the columns that changed are
// converted. Colours follow BT.601 at limited range, as the encoder declares
// them; each chroma sample is the mean of its four pixels. Holds no state:
// one converter may serve any number of pictures.
class BandConverter
{
public:
    static constexpr int bandHeight = 16;

    // Whether image can be converted band by band into frame: a 32-bit
    // picture of the frame's size, or one pixel wider or higher (an odd side
    // that the encoder cut).
    static bool fits(const QImage &image, const AVFrame *frame);
    // Converts the part of every band of image that area touches into frame
    // (YUV420P of even sides, buffers allocated and writable). image must
    // fit.
    void convert(const QImage &image, const QRegion &area, AVFrame *frame);
};

} // namespace tollix::platform::ffmpeg
