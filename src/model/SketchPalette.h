#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// A colour as the pickers list it: a name and six upper-case hex digits
// without "#".
struct NamedColor
{
    QString name;
    QString hex;

    bool operator==(const NamedColor &) const = default;
};

struct Rgb
{
    double r = 0;
    double g = 0;
    double b = 0;
};

// The five sketch colours of the markup pie, and the nearest of them to any
// colour.
namespace SketchPalette {

// Red, Black, White, Yellow, Purple.
const QList<NamedColor> &colors();

// Spaces and tabs trimmed at both ends (line breaks stay), every "#"
// removed, upper case.
QString normalizedHex(const QString &hex);

// The 0-255 components of six hex digits after normalisation.
std::optional<Rgb> rgbFromHex(const QString &hex);

// The palette entry equal to hex, else the nearest by squared distance of
// the components (the lower index wins a tie), else Red for a text that is
// no colour.
int nearestIndex(const QString &hex);

} // namespace SketchPalette

// The eight colours of the classic and modern wheels.
const QList<NamedColor> &toolWheelColors();

} // namespace tollix
