#pragma once

// Internal to the video layer: conversions between QImage and FFmpeg frames.

#include "platform/media/FfmpegHandles.h"

#include <QImage>
#include <QSize>

namespace tollix::platform::ffmpeg {

// Converts pictures with one cached scaler; one converter per stream of
// pictures, used from one thread at a time.
class PixelConverter
{
public:
    PixelConverter() = default;
    ~PixelConverter();
    PixelConverter(const PixelConverter &) = delete;
    PixelConverter &operator=(const PixelConverter &) = delete;

    // Fills frame (its format, width and height set, buffers allocated) from
    // image. An image larger than the frame is cropped at its right and
    // bottom edges; a smaller one is stretched to the frame.
    void fill(AVFrame *frame, const QImage &image);
    // The frame as a 32-bit RGB image of size.
    QImage toImage(const AVFrame *frame, QSize size);

private:
    SwsContext *scaler(int sourceWidth, int sourceHeight, AVPixelFormat sourceFormat,
                       int targetWidth, int targetHeight, AVPixelFormat targetFormat);

    SwsContext *m_scaler = nullptr;
};

// image in a layout that is BGRA in memory (QImage's 32-bit formats).
QImage asRgb32(const QImage &image);

// size scaled down to fit inside box, aspect ratio kept, never scaled up and
// never below 1 x 1; an empty box keeps size.
QSize fitInside(QSize size, QSize box);

} // namespace tollix::platform::ffmpeg
