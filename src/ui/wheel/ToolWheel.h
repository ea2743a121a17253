#pragma once

#include "model/SketchPalette.h"
#include "model/ToolWheelStyle.h"
#include "ui/wheel/PickerTap.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace tollix {

// The rules and shapes of the classic and modern tool wheels: a ring of
// tools, a ring of colours ending in a custom-colour swatch, and a centre
// disc in the selected colour.
namespace ToolWheel {

// A click at point of the wheel's frame.
PickerTap tap(ToolWheelStyle style, const QList<WheelTool> &tools, const QList<NamedColor> &colors,
              QPointF point);

// The turn (radians) of a classic label centred in direction angle, so that
// no label stands upside down.
double labelRotation(double angle);

// The modern dial's mark: the colour whose hex equals selectedHex ignoring
// case (and nothing else), or none.
std::optional<int> markedColorIndex(const QList<NamedColor> &colors, const QString &selectedHex);

// The outline of sector k of n around centre from inner to outer radius,
// drawn inset by inset so that stroking it 2 × inset wide rounds its corners
// and leaves gapDegrees between neighbours at the middle radius.
QPainterPath ringSector(QPointF centre, double inner, double outer, int n, int k, double inset,
                        double gapDegrees);

// The filled area of the same sector: its outline filled and stroked with
// round caps and joins.
QPainterPath sectorShape(QPointF centre, double inner, double outer, int n, int k, double inset,
                         double gapDegrees);

// Alternate squares over rect, squares across its longer side, starting
// with a filled square at the top left; the last row and column cut at its
// edges.
QPainterPath checkerboard(const QRectF &rect, int squares);

// The system symbol each tool shows on the wheels.
QString symbolName(WheelTool tool);

} // namespace ToolWheel

} // namespace tollix
