#include "ui/kit/SymbolIcons.h"

#include "ui/kit/SymbolDrawings.h"

#include <QPainter>
#include <QPainterPath>

namespace tollix::SymbolIcons {

namespace {

// A filled circle with an exclamation mark: what a name without a drawing
// shows, so the gap is seen rather than left blank.
QPixmap drawnGlyph(const QColor &color, int size, qreal ratio)
{
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    painter.setBrush(Qt::white);
    const double bar = size * 0.12;
    painter.drawRoundedRect(QRectF(size / 2.0 - bar / 2, size * 0.2, bar, size * 0.4), bar / 2,
                            bar / 2);
    painter.drawEllipse(QRectF(size / 2.0 - bar * 0.6, size * 0.68, bar * 1.2, bar * 1.2));
    return pixmap;
}

} // namespace

QPixmap pixmap(const QString &symbol, const QColor &color, int size, qreal devicePixelRatio)
{
    QPixmap drawn(QSize(size, size) * devicePixelRatio);
    drawn.setDevicePixelRatio(devicePixelRatio);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    if (SymbolDrawings::draw(painter, symbol, QRectF(0, 0, size, size), color))
        return drawn;
    painter.end();
    return drawnGlyph(color, size, devicePixelRatio);
}

} // namespace tollix::SymbolIcons
