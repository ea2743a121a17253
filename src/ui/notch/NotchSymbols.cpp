#include "ui/notch/NotchSymbols.h"

#include "ui/kit/SymbolDrawings.h"
#include "ui/kit/SymbolIcons.h"

#include <QPainter>

#include <algorithm>

namespace tollix::NotchSymbols {

namespace {

QRectF square(const QRectF &rect)
{
    const double side = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

} // namespace

void draw(QPainter &painter, const QString &symbol, const QRectF &rect, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = square(rect);
    if (!SymbolDrawings::draw(painter, symbol, box, color)) {
        const int size = std::max(1, static_cast<int>(box.width()));
        painter.drawPixmap(box.topLeft(), SymbolIcons::pixmap(symbol, color, size));
    }
    painter.restore();
}

} // namespace tollix::NotchSymbols
