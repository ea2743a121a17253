#include "platform/media/JpegEncoder.h"

#include <QBuffer>
#include <QImageWriter>

#include <cmath>

namespace tollix::platform {

std::optional<QByteArray> JpegEncoder::encode(const QImage &image, double quality)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // The JPEG writer's quality scale runs from 0 to 100.
    writer.setQuality(int(std::lround(qBound(0.0, quality, 1.0) * 100)));
    if (!writer.write(image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

} // namespace tollix::platform
