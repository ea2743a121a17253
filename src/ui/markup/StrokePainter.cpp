#include "ui/markup/StrokePainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tollix {

QColor overlayColor(QStringView hex, double alpha)
{
    QString digits = hex.toString();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (digits.size() == 3)
        digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
    // Reads the leading hex digits, as a scanner would; none reads as 0.
    qsizetype length = 0;
    while (length < digits.size() && length < 8 && std::isxdigit(digits[length].toLatin1()))
        ++length;
    bool ok = false;
    const quint32 value = length > 0 ? digits.left(length).toUInt(&ok, 16) : 0;
    QColor color = QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

double StrokePainter::paintedWidth(const LiveStroke &stroke)
{
    return std::max(stroke.effectiveWidth(), 2.0);
}

void StrokePainter::paint(const QList<LiveStroke> &strokes,
                          const std::optional<LiveStroke> &inProgress, double now,
                          const StrokeTiming &timing, const std::optional<QRectF> &area)
{
    // A note's label is measured only when painted: it is never left out.
    const std::optional<QRectF> rootArea =
        area ? std::optional<QRectF>(area->translated(m_origin)) : std::nullopt;
    const auto touches = [&](const LiveStroke &stroke) {
        return !rootArea || stroke.kind == ShapeKind::text ||
               strokeBounds(stroke).intersects(*rootArea);
    };
    for (const LiveStroke &stroke : strokes) {
        const double opacity = strokeOpacity(stroke, now, timing);
        if (isVisibleOpacity(opacity) && touches(stroke))
            paint(stroke, opacity);
    }
    if (inProgress && touches(*inProgress))
        paint(*inProgress, strokeOpacity(*inProgress, now, timing));
}

void StrokePainter::paint(const LiveStroke &stroke, double opacity)
{
    const QColor color =
        overlayColor(stroke.colorHex, stroke.kind == ShapeKind::marker ? opacity * 0.38 : opacity);
    const double width = paintedWidth(stroke);
    QList<QPointF> points;
    points.reserve(stroke.points.size());
    for (const QPointF &point : stroke.points)
        points.append(local(point));

    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    const bool twoPoints = points.size() >= 2;
    if (stroke.kind == ShapeKind::arrow && twoPoints) {
        const QPointF start = points.first(), end = points.last();
        m_painter.setPen(pen);
        m_painter.drawLine(start, end);
        const double angle = std::atan2(end.y() - start.y(), end.x() - start.x());
        const double head = arrowHeadLength(width);
        constexpr double spread = 0.85 * M_PI;
        const QPointF left =
            end + head * QPointF(std::cos(angle + spread), std::sin(angle + spread));
        const QPointF right =
            end + head * QPointF(std::cos(angle - spread), std::sin(angle - spread));
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(color);
        m_painter.drawPolygon(QPolygonF({end, left, right}));
    } else if (stroke.kind == ShapeKind::text && stroke.text && !points.isEmpty()) {
        QFont font;
        font.setPixelSize(15);
        font.setWeight(QFont::DemiBold);
        const QFontMetricsF metrics(font);
        const QSizeF label(metrics.horizontalAdvance(*stroke.text), metrics.height());
        const QPointF anchor = points.first();
        const QRectF box(anchor.x(), anchor.y() - label.height() / 2 - 6, label.width() + 12,
                         label.height() + 12);
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(overlayColor(stroke.colorHex, opacity * 0.85));
        m_painter.drawRoundedRect(box, 6, 6);
        QColor white(Qt::white);
        white.setAlphaF(float(opacity));
        m_painter.setPen(white);
        m_painter.setFont(font);
        m_painter.drawText(QRectF(box.topLeft() + QPointF(6, 6), label),
                           Qt::AlignLeft | Qt::AlignVCenter, *stroke.text);
    } else if (stroke.kind == ShapeKind::rectangle && twoPoints) {
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRoundedRect(QRectF(points.first(), points.last()).normalized(), 3, 3);
    } else if (stroke.kind == ShapeKind::ellipse && twoPoints) {
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawEllipse(QRectF(points.first(), points.last()).normalized());
    } else if (points.size() == 1) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(color);
        m_painter.drawEllipse(points.first(), width / 2, width / 2);
    } else if (twoPoints) {
        QPainterPath path(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPath(path);
    }
    m_painter.restore();
}

} // namespace tollix
