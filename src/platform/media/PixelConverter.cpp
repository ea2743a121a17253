#include "platform/media/PixelConverter.h"

#include <cmath>

namespace tollix::platform::ffmpeg {

PixelConverter::~PixelConverter()
{
    sws_freeContext(m_scaler);
}

SwsContext *PixelConverter::scaler(int sourceWidth, int sourceHeight, AVPixelFormat sourceFormat,
                                   int targetWidth, int targetHeight, AVPixelFormat targetFormat)
{
    m_scaler =
        sws_getCachedContext(m_scaler, sourceWidth, sourceHeight, sourceFormat, targetWidth,
                             targetHeight, targetFormat, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_scaler)
        throw MediaError(QStringLiteral("Cannot convert %1x%2 pictures to %3x%4")
                             .arg(sourceWidth)
                             .arg(sourceHeight)
                             .arg(targetWidth)
                             .arg(targetHeight));
    return m_scaler;
}

void PixelConverter::fill(AVFrame *frame, const QImage &image)
{
    const QImage source = asRgb32(image);
    const int sourceWidth = qMin(source.width(), frame->width);
    const int sourceHeight = qMin(source.height(), frame->height);
    SwsContext *context = scaler(sourceWidth, sourceHeight, AV_PIX_FMT_RGB32, frame->width,
                                 frame->height, AVPixelFormat(frame->format));
    check(av_frame_make_writable(frame), QStringLiteral("Cannot prepare a video frame"));
    const uint8_t *planes[] = {source.constBits()};
    const int strides[] = {int(source.bytesPerLine())};
    sws_scale(context, planes, strides, 0, sourceHeight, frame->data, frame->linesize);
}

QImage PixelConverter::toImage(const AVFrame *frame, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        throw MediaError(QStringLiteral("Out of memory for a %1x%2 picture")
                             .arg(size.width())
                             .arg(size.height()));
    SwsContext *context = scaler(frame->width, frame->height, AVPixelFormat(frame->format),
                                 size.width(), size.height(), AV_PIX_FMT_RGB32);
    uint8_t *planes[] = {image.bits()};
    const int strides[] = {int(image.bytesPerLine())};
    sws_scale(context, frame->data, frame->linesize, 0, frame->height, planes, strides);
    return image;
}

QImage asRgb32(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return image.convertToFormat(QImage::Format_RGB32);
    }
}

QSize fitInside(QSize size, QSize box)
{
    if (box.width() < 1 || box.height() < 1 || size.isEmpty())
        return size;
    if (size.width() <= box.width() && size.height() <= box.height())
        return size;
    const double scale =
        qMin(double(box.width()) / size.width(), double(box.height()) / size.height());
    return {qMax(1, int(std::lround(size.width() * scale))),
            qMax(1, int(std::lround(size.height() * scale)))};
}

} // namespace tollix::platform::ffmpeg
