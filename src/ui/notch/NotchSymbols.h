#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace tollix::NotchSymbols {

// Draws a status or tile symbol of the review panel into rect: the few
// circled shapes the panel uses drawn here, the rest by the kit.
void draw(QPainter &painter, const QString &symbol, const QRectF &rect, const QColor &color);

} // namespace tollix::NotchSymbols
