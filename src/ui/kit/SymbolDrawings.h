#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace tollix::SymbolDrawings {

// Draws the symbol into rect in color, as simple shapes that stand in for
// the icon theme's picture where the theme has none; false when no drawing
// exists for the name.
bool draw(QPainter &painter, const QString &symbol, const QRectF &rect, const QColor &color);

// The names with a drawing.
QStringList names();

} // namespace tollix::SymbolDrawings
