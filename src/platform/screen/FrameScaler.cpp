#include "platform/screen/FrameScaler.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libswscale/swscale.h>
}

namespace tollix::platform {

FrameScaler::~FrameScaler()
{
    sws_freeContext(m_context);
}

QRect FrameScaler::placement(const QSize &source, const QSize &output, bool fit)
{
    if (!fit || source.isEmpty())
        return QRect(QPoint(0, 0), output);
    const double scale = std::min(double(output.width()) / source.width(),
                                  double(output.height()) / source.height());
    const int width = std::clamp(int(std::lround(source.width() * scale)), 1, output.width());
    const int height = std::clamp(int(std::lround(source.height() * scale)), 1, output.height());
    return QRect((output.width() - width) / 2, (output.height() - height) / 2, width, height);
}

QImage FrameScaler::scale(const QImage &source, const QSize &outputSize, bool fit,
                          const QColor &background)
{
    if (source.isNull() || outputSize.isEmpty())
        return {};
    const QImage input = source.format() == QImage::Format_RGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    if (input.size() == outputSize)
        return input;

    const QRect target = placement(input.size(), outputSize, fit);
    QImage output(outputSize, QImage::Format_RGB32);
    if (target.size() != outputSize)
        output.fill(background.rgb());

    m_context = sws_getCachedContext(m_context, input.width(), input.height(), AV_PIX_FMT_BGRA,
                                     target.width(), target.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr);
    if (!m_context) {
        QPainter painter(&output);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, input);
        return output;
    }
    const uint8_t *sourcePlanes[] = {input.constBits()};
    const int sourceStrides[] = {int(input.bytesPerLine())};
    uint8_t *targetPlanes[] = {output.bits() + target.y() * output.bytesPerLine() + target.x() * 4};
    const int targetStrides[] = {int(output.bytesPerLine())};
    sws_scale(m_context, sourcePlanes, sourceStrides, 0, input.height(), targetPlanes,
              targetStrides);
    return output;
}

} // namespace tollix::platform
