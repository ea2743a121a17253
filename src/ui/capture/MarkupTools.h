#pragma once

#include "ui/capture/WheelTool.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace tollix {

// What the capture bar, the markup strip and the model's markup toasts say
// about the markup tools and the five sketch colours.
namespace MarkupTools {

// "Pen", "Marker", "Rectangle", "Circle", "Text", "Eraser".
QString label(WheelTool tool);
// The tool's case name: "pen", "marker" ...
QString rawName(WheelTool tool);
// 1 pen, 2 marker, 3 rectangle, 4 circle, 5 text, 6 eraser; none otherwise.
std::optional<WheelTool> forDigit(int digit);
// The tools the markup strip offers, in its order (no eraser).
const QList<WheelTool> &stripTools();

struct SketchColor
{
    QString name;
    QString hex;
};

// Red, Black, White, Yellow and Purple, in that order.
const QList<SketchColor> &sketchPalette();
// The text trimmed of spaces and tabs, every "#" removed, upper-cased.
QString normalizedHex(const QString &text);
// The entry with the same hex, else the nearest by squared RGB distance (the
// first on ties); 0 when the text is no colour.
int nearestSketchIndex(const QString &hex);
// "FF8000" for an sRGB colour, each component rounded half away from zero.
QString hexText(const QColor &color);

// The tool's glyph as strokes in color, within the square rect.
void paintToolGlyph(QPainter &painter, WheelTool tool, const QRectF &rect, qreal lineWidth,
                    const QColor &color);

} // namespace MarkupTools

} // namespace tollix
