#pragma once

#include "waylandpattern/PatternColours.h"

#include <QImage>
#include <QSize>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace tollix::test {

// Whether a picture shows tollix_test_wayland_pattern's colour bars: most
// samples are pattern colours (a pointer or a bar's blurred edge may sit on
// some), and several of them, not one colour that happens to be among them.
// pixels are four bytes each, red first or blue first.
inline bool showsPattern(const std::uint8_t *pixels, int stride, bool redFirst, QSize size)
{
    constexpr int sampleStep = 16;
    constexpr double patternShare = 0.8;
    constexpr int tolerance = 24;
    const auto near = [](int a, int b) { return std::abs(a - b) <= tolerance; };
    int samples = 0;
    int matches = 0;
    unsigned coloursSeen = 0;
    for (int y = sampleStep / 2; y < size.height(); y += sampleStep) {
        const std::uint8_t *row = pixels + std::ptrdiff_t(y) * stride;
        for (int x = sampleStep / 2; x < size.width(); x += sampleStep) {
            const std::uint8_t *pixel = row + x * 4;
            const int red = redFirst ? pixel[0] : pixel[2];
            const int blue = redFirst ? pixel[2] : pixel[0];
            ++samples;
            for (std::size_t i = 0; i < patternColours.size(); ++i) {
                const unsigned colour = patternColours[i];
                if (near(red, int(colour >> 16) & 0xff) &&
                    near(pixel[1], int(colour >> 8) & 0xff) && near(blue, int(colour) & 0xff)) {
                    ++matches;
                    coloursSeen |= 1u << i;
                    break;
                }
            }
        }
    }
    return samples > 0 && matches >= samples * patternShare && std::popcount(coloursSeen) >= 3;
}

inline bool showsPattern(const QImage &picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    return showsPattern(pixels.constBits(), int(pixels.bytesPerLine()), false, pixels.size());
}

} // namespace tollix::test
