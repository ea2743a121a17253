#include "ui/kit/SymbolShapes.h"

#include <QPainterPathStroker>
#include <QPolygonF>
#include <QtMath>

#include <cmath>

namespace tollix::SymbolShapes {

namespace {

const QPointF centreOfBox(12, 12);

QPointF polar(QPointF centre, qreal radius, qreal degrees)
{
    const qreal angle = qDegreesToRadians(degrees);
    return centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

QPainterPath star(QPointF centre, int points, qreal outer, qreal inner, qreal firstDegrees)
{
    QPolygonF corners;
    for (int i = 0; i < points * 2; ++i)
        corners << polar(centre, i % 2 ? inner : outer, firstDegrees + i * 180.0 / points);
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    return path;
}

} // namespace

QPainterPath stroked(const QPainterPath &path, qreal width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path = polyline(points);
    path.closeSubpath();
    return path;
}

QPainterPath line(QPointF from, QPointF to)
{
    return polyline({from, to});
}

QPainterPath ellipse(const QRectF &rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath disc()
{
    return ellipse(QRectF(3, 3, 18, 18));
}

QPainterPath square()
{
    return roundedRect(QRectF(3.5, 3.5, 17, 17), 3.5);
}

QPainterPath octagon()
{
    QPolygonF corners;
    for (int i = 0; i < 8; ++i)
        corners << polar(centreOfBox, 9.6, 22.5 + 45.0 * i);
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    return path;
}

QPainterPath diamond()
{
    return polygon({{12, 2.5}, {21.5, 12}, {12, 21.5}, {2.5, 12}});
}

QPainterPath shield()
{
    QPainterPath path(QPointF(12, 2.8));
    path.lineTo(19.5, 5.6);
    path.lineTo(19.5, 11.2);
    path.cubicTo(19.5, 15.8, 16.6, 19.2, 12, 21.2);
    path.cubicTo(7.4, 19.2, 4.5, 15.8, 4.5, 11.2);
    path.lineTo(4.5, 5.6);
    path.closeSubpath();
    return path;
}

QPainterPath seal()
{
    return star(centreOfBox, 12, 9.8, 8.2, -90);
}

QPainterPath speechBubble()
{
    return roundedRect(QRectF(3, 4, 18, 13), 4).united(polygon({{6.5, 16}, {5.8, 21}, {11.5, 16}}));
}

QPainterPath cloud()
{
    return roundedRect(QRectF(3, 12, 18, 7.5), 3.75)
        .united(ellipse(QRectF(4.8, 7.8, 8.4, 8.4)))
        .united(ellipse(QRectF(9.2, 4.8, 10.4, 10.4)));
}

QPainterPath bell()
{
    QPainterPath path(QPointF(4.5, 17.5));
    path.lineTo(6.5, 15);
    path.lineTo(7, 10.5);
    path.cubicTo(7.3, 7, 9.3, 4.6, 12, 4.6);
    path.cubicTo(14.7, 4.6, 16.7, 7, 17, 10.5);
    path.lineTo(17.5, 15);
    path.lineTo(19.5, 17.5);
    path.closeSubpath();
    return path;
}

QPainterPath pointer(QPointF tip, qreal scale)
{
    const auto at = [&](qreal x, qreal y) { return tip + QPointF(x, y) * scale; };
    return polygon({at(0, 0), at(0, 15), at(3.6, 11.6), at(6.2, 17.2), at(8.6, 16.1), at(6.1, 10.6),
                    at(11, 10.6)});
}

QPainterPath hand()
{
    QPainterPath path(QPointF(9, 13));
    path.lineTo(9, 5);
    path.cubicTo(9, 3.4, 11.6, 3.4, 11.6, 5);
    path.lineTo(11.6, 10.2);
    path.cubicTo(11.6, 8.6, 14, 8.6, 14, 10.2);
    path.lineTo(14, 11);
    path.cubicTo(14, 9.6, 16.4, 9.6, 16.4, 11);
    path.lineTo(16.4, 12);
    path.cubicTo(16.4, 10.8, 18.8, 10.8, 18.8, 12.2);
    path.lineTo(18.8, 16);
    path.cubicTo(18.8, 19.5, 16.5, 21.5, 13.5, 21.5);
    path.lineTo(12.5, 21.5);
    path.cubicTo(10.5, 21.5, 9.5, 20.7, 8.4, 19.3);
    path.lineTo(5.3, 15.2);
    path.cubicTo(4.6, 14.2, 5.9, 12.8, 7, 13.6);
    path.lineTo(9, 15.3);
    path.closeSubpath();
    return path;
}

QPainterPath ladybugBody()
{
    return ellipse(QRectF(5, 7.5, 14, 14.5)).united(ellipse(QRectF(8.5, 3.5, 7, 6.5)));
}

QPainterPath folder()
{
    return polygon({{3, 6}, {9, 6}, {11, 8.5}, {21, 8.5}, {21, 19}, {3, 19}});
}

QPainterPath screen(const QRectF &rect)
{
    return roundedRect(rect, 2);
}

QPainterPath checkMark(QPointF centre, qreal size)
{
    return polyline({centre + QPointF(-0.45, 0.02) * size, centre + QPointF(-0.12, 0.33) * size,
                     centre + QPointF(0.45, -0.35) * size});
}

QPainterPath crossMark(QPointF centre, qreal size)
{
    const qreal arm = 0.36 * size;
    QPainterPath path = line(centre + QPointF(-arm, -arm), centre + QPointF(arm, arm));
    path.addPath(line(centre + QPointF(arm, -arm), centre + QPointF(-arm, arm)));
    return path;
}

QPainterPath plusMark(QPointF centre, qreal size)
{
    const qreal arm = 0.42 * size;
    QPainterPath path = line(centre + QPointF(0, -arm), centre + QPointF(0, arm));
    path.addPath(minusMark(centre, size));
    return path;
}

QPainterPath minusMark(QPointF centre, qreal size)
{
    const qreal arm = 0.42 * size;
    return line(centre + QPointF(-arm, 0), centre + QPointF(arm, 0));
}

QPainterPath exclamationStem(QPointF centre, qreal size)
{
    return line(centre + QPointF(0, -0.48 * size), centre + QPointF(0, 0.1 * size));
}

QPainterPath exclamationDot(QPointF centre, qreal size)
{
    const qreal radius = lineWidth * 0.62;
    return ellipse(QRectF(centre + QPointF(-radius, 0.4 * size - radius), QSizeF(2, 2) * radius));
}

QPainterPath questionHook(QPointF centre, qreal size)
{
    const qreal radius = 0.28 * size;
    const QPointF top = centre + QPointF(0, -0.22 * size);
    QPainterPath path(top + QPointF(-radius, 0));
    path.arcTo(QRectF(top - QPointF(radius, radius), QSizeF(2, 2) * radius), 180, -225);
    path.lineTo(centre + QPointF(0, 0.02 * size));
    path.lineTo(centre + QPointF(0, 0.12 * size));
    return path;
}

QPainterPath questionDot(QPointF centre, qreal size)
{
    return exclamationDot(centre, size);
}

QPainterPath playTriangle(QPointF centre, qreal size)
{
    return polygon({centre + QPointF(-0.3, -0.42) * size, centre + QPointF(0.42, 0) * size,
                    centre + QPointF(-0.3, 0.42) * size});
}

QPainterPath pauseBars(QPointF centre, qreal size)
{
    const QSizeF bar(0.2 * size, 0.76 * size);
    QPainterPath path =
        roundedRect(QRectF(centre + QPointF(-0.3 * size, -bar.height() / 2), bar), bar.width() / 3);
    path.addPath(
        roundedRect(QRectF(centre + QPointF(0.1 * size, -bar.height() / 2), bar), bar.width() / 3));
    return path;
}

QPainterPath stopSquare(QPointF centre, qreal size)
{
    const qreal half = 0.32 * size;
    return roundedRect(QRectF(centre - QPointF(half, half), QSizeF(2, 2) * half), half / 3);
}

QPainterPath downArrow(QPointF centre, qreal size)
{
    QPainterPath path = line(centre + QPointF(0, -0.45 * size), centre + QPointF(0, 0.45 * size));
    path.addPath(arrowHead(centre + QPointF(0, 0.45 * size), 90, 0.42 * size));
    return path;
}

QPainterPath upArrow(QPointF centre, qreal size)
{
    QPainterPath path = line(centre + QPointF(0, 0.45 * size), centre + QPointF(0, -0.45 * size));
    path.addPath(arrowHead(centre + QPointF(0, -0.45 * size), -90, 0.42 * size));
    return path;
}

QPainterPath arrowHead(QPointF tip, qreal degrees, qreal size)
{
    return polyline(
        {polar(tip, size, degrees + 180 - 42), tip, polar(tip, size, degrees + 180 + 42)});
}

QPainterPath sparkle(QPointF centre, qreal radius)
{
    return star(centre, 4, radius, radius * 0.3, -90);
}

QPainterPath snowflake(QPointF centre, qreal radius)
{
    QPainterPath path;
    for (int arm = 0; arm < 6; ++arm) {
        const qreal degrees = -90 + arm * 60.0;
        const QPointF end = polar(centre, radius, degrees);
        path.addPath(line(centre, end));
        const QPointF fork = polar(centre, radius * 0.58, degrees);
        path.addPath(polyline({polar(fork, radius * 0.32, degrees - 45), fork,
                               polar(fork, radius * 0.32, degrees + 45)}));
    }
    return path;
}

QPainterPath bolt(QPointF centre, qreal size)
{
    return polygon({centre + QPointF(0.12, -0.5) * size, centre + QPointF(-0.3, 0.06) * size,
                    centre + QPointF(-0.02, 0.06) * size, centre + QPointF(-0.12, 0.5) * size,
                    centre + QPointF(0.3, -0.06) * size, centre + QPointF(0.02, -0.06) * size});
}

} // namespace tollix::SymbolShapes
