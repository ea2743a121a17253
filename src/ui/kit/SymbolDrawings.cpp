#include "ui/kit/SymbolDrawings.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <functional>

namespace tollix::SymbolDrawings {

namespace {

// Each drawing works in a 24 x 24 box; the painter is scaled to the rect.
using Drawing = std::function<void(QPainter &, const QColor &)>;

QPen stroke(const QColor &color, qreal width = 2)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void outline(QPainter &painter, const QColor &color, qreal width = 2)
{
    painter.setPen(stroke(color, width));
    painter.setBrush(Qt::NoBrush);
}

void filled(QPainter &painter, const QColor &color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
}

void exclamation(QPainter &painter, QPointF top, qreal length)
{
    painter.setPen(stroke(Qt::white, 2.4));
    painter.drawLine(top, top + QPointF(0, length));
    painter.drawPoint(top + QPointF(0, length + 3.6));
}

void slash(QPainter &painter, const QColor &color)
{
    painter.setPen(stroke(color, 2));
    painter.drawLine(QPointF(4, 3), QPointF(20, 21));
}

void microphone(QPainter &painter, const QColor &color)
{
    filled(painter, color);
    painter.drawRoundedRect(QRectF(8.5, 2.5, 7, 12), 3.5, 3.5);
    outline(painter, color, 1.8);
    painter.drawArc(QRectF(5.5, 6, 13, 12), 180 * 16, 180 * 16);
    painter.drawLine(QPointF(12, 18), QPointF(12, 21.5));
}

const QHash<QString, Drawing> &drawings()
{
    static const QHash<QString, Drawing> table{
        {QStringLiteral("checkmark.circle.fill"),
         [](QPainter &p, const QColor &c) {
             filled(p, c);
             p.drawEllipse(QRectF(2, 2, 20, 20));
             p.setPen(stroke(Qt::white, 2.2));
             p.drawPolyline(QPolygonF({{7.5, 12.5}, {10.8, 15.6}, {16.5, 8.8}}));
         }},
        {QStringLiteral("exclamationmark.triangle.fill"),
         [](QPainter &p, const QColor &c) {
             filled(p, c);
             QPainterPath triangle;
             triangle.addPolygon(QPolygonF({{12, 2.5}, {22.5, 21}, {1.5, 21}, {12, 2.5}}));
             p.drawPath(triangle);
             exclamation(p, {12, 8.5}, 5.5);
         }},
        {QStringLiteral("exclamationmark.octagon.fill"),
         [](QPainter &p, const QColor &c) {
             filled(p, c);
             QPolygonF octagon;
             for (int i = 0; i < 8; ++i) {
                 const qreal angle = qDegreesToRadians(22.5 + 45.0 * i);
                 octagon << QPointF(12 + 10.5 * std::cos(angle), 12 + 10.5 * std::sin(angle));
             }
             p.drawPolygon(octagon);
             exclamation(p, {12, 6.5}, 6.5);
         }},
        {QStringLiteral("clock"),
         [](QPainter &p, const QColor &c) {
             outline(p, c);
             p.drawEllipse(QRectF(3, 3, 18, 18));
             p.drawPolyline(QPolygonF({{12, 7}, {12, 12}, {15.5, 14}}));
         }},
        {QStringLiteral("bookmark.fill"),
         [](QPainter &p, const QColor &c) {
             filled(p, c);
             p.drawPolygon(QPolygonF({{6, 2.5}, {18, 2.5}, {18, 21.5}, {12, 16.5}, {6, 21.5}}));
         }},
        {QStringLiteral("key.slash"),
         [](QPainter &p, const QColor &c) {
             outline(p, c);
             p.drawEllipse(QRectF(3.5, 8, 8, 8));
             p.drawPolyline(QPolygonF({{11.5, 12}, {20.5, 12}, {20.5, 15}}));
             p.drawLine(QPointF(17, 12), QPointF(17, 14.5));
             slash(p, c);
         }},
        {QStringLiteral("film"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(3, 4, 18, 16), 2.5, 2.5);
             p.drawLine(QPointF(7.5, 4), QPointF(7.5, 20));
             p.drawLine(QPointF(16.5, 4), QPointF(16.5, 20));
             p.drawLine(QPointF(3, 12), QPointF(7.5, 12));
             p.drawLine(QPointF(16.5, 12), QPointF(21, 12));
         }},
        {QStringLiteral("folder"),
         [](QPainter &p, const QColor &c) {
             outline(p, c);
             p.drawPolygon(QPolygonF({{3, 6}, {9, 6}, {11, 8.5}, {21, 8.5}, {21, 19}, {3, 19}}));
         }},
        {QStringLiteral("circle.fill"),
         [](QPainter &p, const QColor &c) {
             filled(p, c);
             p.drawEllipse(QRectF(3, 3, 18, 18));
         }},
        {QStringLiteral("stop.fill"),
         [](QPainter &p, const QColor &c) {
             filled(p, c);
             p.drawRoundedRect(QRectF(5, 5, 14, 14), 2.5, 2.5);
         }},
        {QStringLiteral("play.fill"),
         [](QPainter &p, const QColor &c) {
             filled(p, c);
             p.drawPolygon(QPolygonF({{7, 4}, {20, 12}, {7, 20}}));
         }},
        {QStringLiteral("pause.fill"),
         [](QPainter &p, const QColor &c) {
             filled(p, c);
             p.drawRoundedRect(QRectF(6, 4, 4.5, 16), 1.2, 1.2);
             p.drawRoundedRect(QRectF(13.5, 4, 4.5, 16), 1.2, 1.2);
         }},
        {QStringLiteral("xmark"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 2.2);
             p.drawLine(QPointF(6, 6), QPointF(18, 18));
             p.drawLine(QPointF(18, 6), QPointF(6, 18));
         }},
        {QStringLiteral("plus"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 2.2);
             p.drawLine(QPointF(12, 5), QPointF(12, 19));
             p.drawLine(QPointF(5, 12), QPointF(19, 12));
         }},
        {QStringLiteral("trash"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 1.8);
             p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
             p.drawPolyline(QPolygonF({{9.5, 6.5}, {9.5, 3.5}, {14.5, 3.5}, {14.5, 6.5}}));
             p.drawPolygon(QPolygonF({{6, 6.5}, {18, 6.5}, {17, 21}, {7, 21}}));
         }},
        {QStringLiteral("pencil"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 1.8);
             p.drawPolygon(QPolygonF({{15.5, 4}, {20, 8.5}, {9, 19.5}, {4, 20}, {4.5, 15}}));
             p.drawLine(QPointF(13, 6.5), QPointF(17.5, 11));
         }},
        {QStringLiteral("mic"), [](QPainter &p, const QColor &c) { microphone(p, c); }},
        {QStringLiteral("mic.fill"), [](QPainter &p, const QColor &c) { microphone(p, c); }},
        {QStringLiteral("mic.slash"),
         [](QPainter &p, const QColor &c) {
             microphone(p, c);
             slash(p, c);
         }},
        {QStringLiteral("waveform"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 2);
             const qreal heights[] = {4, 10, 16, 8, 12, 5};
             for (int i = 0; i < 6; ++i) {
                 const qreal x = 4 + i * 3.2;
                 p.drawLine(QPointF(x, 12 - heights[i] / 2), QPointF(x, 12 + heights[i] / 2));
             }
         }},
        {QStringLiteral("gearshape"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 3);
             for (int i = 0; i < 8; ++i) {
                 const qreal angle = qDegreesToRadians(45.0 * i);
                 p.drawLine(QPointF(12 + 6 * std::cos(angle), 12 + 6 * std::sin(angle)),
                            QPointF(12 + 9.5 * std::cos(angle), 12 + 9.5 * std::sin(angle)));
             }
             outline(p, c, 2);
             p.drawEllipse(QRectF(6, 6, 12, 12));
             p.drawEllipse(QRectF(9.5, 9.5, 5, 5));
         }},
        {QStringLiteral("magnifyingglass"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 2);
             p.drawEllipse(QRectF(3.5, 3.5, 12, 12));
             p.drawLine(QPointF(14, 14), QPointF(20.5, 20.5));
         }},
        {QStringLiteral("paperplane"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 1.8);
             p.drawPolygon(QPolygonF({{3, 11}, {21, 3}, {14, 21}, {11, 13}}));
             p.drawLine(QPointF(11, 13), QPointF(21, 3));
         }},
        {QStringLiteral("doc.on.doc"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(8, 7, 12, 14), 2, 2);
             p.drawPolyline(QPolygonF({{16, 4.5}, {16, 3}, {4, 3}, {4, 17}, {6, 17}}));
         }},
        {QStringLiteral("arrow.up.right.square"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 3, 3);
             p.drawLine(QPointF(9, 15), QPointF(15.5, 8.5));
             p.drawPolyline(QPolygonF({{10, 8.5}, {15.5, 8.5}, {15.5, 14}}));
         }},
        {QStringLiteral("camera"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 1.8);
             p.drawPolygon(QPolygonF(
                 {{3, 8}, {8, 8}, {9.5, 5}, {14.5, 5}, {16, 8}, {21, 8}, {21, 19}, {3, 19}}));
             p.drawEllipse(QRectF(8.5, 9.5, 7, 7));
         }},
        {QStringLiteral("keyboard"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 1.6);
             p.drawRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
             for (int i = 0; i < 5; ++i)
                 p.drawPoint(QPointF(6 + i * 3, 10));
             p.drawLine(QPointF(8, 14.5), QPointF(16, 14.5));
         }},
        {QStringLiteral("terminal"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 1.8);
             p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 2.5, 2.5);
             p.drawPolyline(QPolygonF({{6.5, 9}, {10, 12}, {6.5, 15}}));
             p.drawLine(QPointF(12, 15.5), QPointF(17, 15.5));
         }},
        {QStringLiteral("sparkles"),
         [](QPainter &p, const QColor &c) {
             filled(p, c);
             p.drawPolygon(QPolygonF(
                 {{10, 3}, {12, 9}, {18, 11}, {12, 13}, {10, 19}, {8, 13}, {2, 11}, {8, 9}}));
             p.drawPolygon(QPolygonF(
                 {{18, 14}, {19, 17}, {22, 18}, {19, 19}, {18, 22}, {17, 19}, {14, 18}, {17, 17}}));
         }},
        {QStringLiteral("xmark.circle.fill"),
         [](QPainter &p, const QColor &c) {
             filled(p, c);
             p.drawEllipse(QRectF(2, 2, 20, 20));
             p.setPen(stroke(Qt::white, 2.2));
             p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
             p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
         }},
        {QStringLiteral("ladybug"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 1.8);
             p.drawEllipse(QRectF(5, 7, 14, 15));
             p.drawArc(QRectF(8, 3, 8, 8), 0, 180 * 16);
             p.drawLine(QPointF(12, 9), QPointF(12, 22));
             filled(p, c);
             for (const QPointF &spot :
                  {QPointF(9, 13), QPointF(15, 13), QPointF(9, 18), QPointF(15, 18)})
                 p.drawEllipse(spot, 1.3, 1.3);
         }},
        {QStringLiteral("slider.horizontal.3"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 1.8);
             const qreal knobs[] = {15, 8, 13};
             for (int i = 0; i < 3; ++i) {
                 const qreal y = 6 + i * 6;
                 p.drawLine(QPointF(3, y), QPointF(21, y));
                 p.setBrush(Qt::white);
                 p.drawEllipse(QPointF(knobs[i], y), 2.2, 2.2);
                 p.setBrush(Qt::NoBrush);
             }
         }},
        {QStringLiteral("bubble.left"),
         [](QPainter &p, const QColor &c) {
             outline(p, c, 1.8);
             QPainterPath bubble;
             bubble.addRoundedRect(QRectF(3, 4, 18, 13), 4, 4);
             p.drawPath(bubble);
             p.drawPolyline(QPolygonF({{7, 17}, {6, 21}, {11, 17}}));
         }},
    };
    return table;
}

} // namespace

bool draw(QPainter &painter, const QString &symbol, const QRectF &rect, const QColor &color)
{
    const auto found = drawings().find(symbol);
    if (found == drawings().end())
        return false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    (*found)(painter, color);
    painter.restore();
    return true;
}

QStringList names()
{
    QStringList list = drawings().keys();
    list.sort();
    return list;
}

} // namespace tollix::SymbolDrawings
