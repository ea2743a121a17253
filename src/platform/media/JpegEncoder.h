#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace tollix::platform {

class JpegEncoder
{
public:
    // image as JPEG bytes; quality runs from 0 (smallest) to 1 (best). None
    // when the image cannot be encoded.
    static std::optional<QByteArray> encode(const QImage &image, double quality);
};

} // namespace tollix::platform
