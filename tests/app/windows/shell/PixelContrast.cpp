#include "windows/shell/PixelContrast.h"

#include <algorithm>
#include <cmath>

namespace tollix::test {

namespace {

double linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

QColor over(const QColor &top, const QColor &bottom)
{
    const double alpha = top.alphaF();
    const auto mix = [alpha](double a, double b) { return a * alpha + b * (1 - alpha); };
    return QColor::fromRgbF(float(mix(top.redF(), bottom.redF())),
                            float(mix(top.greenF(), bottom.greenF())),
                            float(mix(top.blueF(), bottom.blueF())));
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

double strongestContrast(const QImage &image, const QColor &background, const QRect &area)
{
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    const QRect inside = area.intersected(straight.rect());
    double strongest = 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(
                strongest, contrastRatio(over(straight.pixelColor(x, y), background), background));
    return strongest;
}

double strongestContrast(const QImage &image, const QColor &background)
{
    return strongestContrast(image, background, image.rect());
}

} // namespace tollix::test
