#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace tollix::NotchSymbols {

// Draws a status or tile symbol of the review panel, square and centred in
// rect, with the kit's drawings.
void draw(QPainter &painter, const QString &symbol, const QRectF &rect, const QColor &color);

} // namespace tollix::NotchSymbols
