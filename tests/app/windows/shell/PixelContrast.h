#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace tollix::test {

// The contrast ratio of two opaque colours, 1 to 21, as accessibility
// guidelines compute it from their relative luminance.
double contrastRatio(const QColor &a, const QColor &b);

// The highest contrast any pixel of image inside area reaches against
// background once the image is laid over that background: how well the
// strongest part of a drawing stands out.
double strongestContrast(const QImage &image, const QColor &background, const QRect &area);
double strongestContrast(const QImage &image, const QColor &background);

} // namespace tollix::test
