#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace tollix::SymbolDrawings {

// Tollix's own pictures for the symbol names its views use: one line style
// for every window, panel and menu, whatever icon theme the desktop has.

// Draws the symbol into rect in color; false when no drawing exists for the
// name.
bool draw(QPainter &painter, const QString &symbol, const QRectF &rect, const QColor &color);

// Whether the name has a drawing.
bool has(const QString &symbol);

// The names with a drawing.
QStringList names();

} // namespace tollix::SymbolDrawings
