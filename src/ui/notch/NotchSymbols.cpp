#include "ui/notch/NotchSymbols.h"

#include "ui/kit/SymbolDrawings.h"
#include "ui/kit/SymbolIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tollix::NotchSymbols {

namespace {

QRectF square(const QRectF &rect)
{
    const double side = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

void dottedCircle(QPainter &painter, const QRectF &box, const QColor &color)
{
    QPen pen(color, std::max(1.0, box.width() * 0.1), Qt::DotLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(1, 1, -1, -1));
}

void playMark(QPainter &painter, const QRectF &box)
{
    QPainterPath triangle;
    const QPointF c = box.center();
    const double s = box.width() * 0.22;
    triangle.moveTo(c + QPointF(-s * 0.7, -s));
    triangle.lineTo(c + QPointF(s * 1.1, 0));
    triangle.lineTo(c + QPointF(-s * 0.7, s));
    triangle.closeSubpath();
    painter.drawPath(triangle);
}

} // namespace

void draw(QPainter &painter, const QString &symbol, const QRectF &rect, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = square(rect);
    if (symbol == QStringLiteral("circle.dotted")) {
        dottedCircle(painter, box, color);
    } else if (symbol == QStringLiteral("arrow.down.circle.dotted")) {
        dottedCircle(painter, box, color);
        painter.setPen(QPen(color, std::max(1.0, box.width() * 0.1), Qt::SolidLine, Qt::RoundCap));
        const QPointF c = box.center();
        const double s = box.width() * 0.25;
        painter.drawLine(c + QPointF(0, -s), c + QPointF(0, s));
        painter.drawLine(c + QPointF(-s * 0.7, s * 0.3), c + QPointF(0, s));
        painter.drawLine(c + QPointF(s * 0.7, s * 0.3), c + QPointF(0, s));
    } else if (symbol == QStringLiteral("checkmark.circle")) {
        painter.setPen(QPen(color, std::max(1.0, box.width() * 0.06)));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        const QPointF c = box.center();
        const double s = box.width() * 0.2;
        QPainterPath tick;
        tick.moveTo(c + QPointF(-s, 0));
        tick.lineTo(c + QPointF(-s * 0.25, s * 0.8));
        tick.lineTo(c + QPointF(s * 1.1, -s * 0.8));
        painter.drawPath(tick);
    } else if (symbol == QStringLiteral("play.circle.fill")) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(box);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.setBrush(Qt::black);
        playMark(painter, box);
    } else if (symbol == QStringLiteral("exclamationmark.circle.fill")) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(box);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.setBrush(Qt::black);
        const double bar = box.width() * 0.11;
        const QPointF c = box.center();
        painter.drawRoundedRect(
            QRectF(c.x() - bar / 2, box.top() + box.height() * 0.2, bar, box.height() * 0.4),
            bar / 2, bar / 2);
        painter.drawEllipse(QPointF(c.x(), box.top() + box.height() * 0.74), bar * 0.65,
                            bar * 0.65);
    } else if (symbol == QStringLiteral("bookmark")) {
        painter.setPen(QPen(color, std::max(1.0, box.width() * 0.09), Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        const QRectF r = box.adjusted(box.width() * 0.22, box.height() * 0.1, -box.width() * 0.22,
                                      -box.height() * 0.1);
        QPainterPath path;
        path.moveTo(r.bottomLeft());
        path.lineTo(r.topLeft());
        path.lineTo(r.topRight());
        path.lineTo(r.bottomRight());
        path.lineTo(QPointF(r.center().x(), r.bottom() - r.height() * 0.3));
        path.closeSubpath();
        painter.drawPath(path);
    } else if (!SymbolDrawings::draw(painter, symbol, box, color)) {
        const int size = std::max(1, static_cast<int>(box.width()));
        painter.drawPixmap(box.topLeft(), SymbolIcons::pixmap(symbol, color, size));
    }
    painter.restore();
}

} // namespace tollix::NotchSymbols
