#pragma once

#include "model/WheelTool.h"

#include <QColor>
#include <QRectF>

class QPainter;

namespace tollix {

// The line glyphs of the markup tools, drawn on a 20-unit grid scaled into
// a square, so every display shows them alike.
namespace ToolGlyphs {

// The glyph of tool in the square box, stroked lineWidth grid units wide
// (the eraser is filled and ignores it).
void paintTool(QPainter &painter, WheelTool tool, const QRectF &box, double lineWidth,
               const QColor &color);

// The eyedropper of the custom-colour swatch.
void paintEyedropper(QPainter &painter, const QRectF &box, double lineWidth, const QColor &color);

} // namespace ToolGlyphs

} // namespace tollix
