#include "ai/AnnotationRenderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tollix {

namespace {

constexpr double cornerRadius = 3;
constexpr double headHalfAngle = std::numbers::pi / 7;
constexpr double headLengthFactor = 4.5;
constexpr double shortestHead = 10;
constexpr double markerOpacity = 0.38;
constexpr double markerWidthFactor = 3.5;
constexpr double thinnestStroke = 1;
constexpr double labelFontShare = 0.022;
constexpr double smallestLabelFont = 10;
constexpr double labelPaddingFactor = 0.4;
constexpr double labelRadiusFactor = 0.3;
constexpr double lightFill = 0.8;
// Fonts are sized in points; at 72 dots per inch a point is one pixel.
constexpr int pointPerPixelDotsPerMeter = 2835;

const QColor systemRed = QColor(255, 59, 48);

void addArrow(QPainterPath &path, const QPointF &start, const QPointF &tip, double stroke)
{
    path.moveTo(start);
    path.lineTo(tip);
    const double length = std::max(headLengthFactor * stroke, shortestHead);
    const double direction = std::atan2(tip.y() - start.y(), tip.x() - start.x());
    path.moveTo(tip.x() - length * std::cos(direction - headHalfAngle),
                tip.y() - length * std::sin(direction - headHalfAngle));
    path.lineTo(tip);
    path.lineTo(tip.x() - length * std::cos(direction + headHalfAngle),
                tip.y() - length * std::sin(direction + headHalfAngle));
}

void addPolyline(QPainterPath &path, const AnnotationShape &shape, const QSizeF &size)
{
    path.moveTo(shape.points.first().in(size));
    for (qsizetype i = 1; i < shape.points.size(); ++i)
        path.lineTo(shape.points[i].in(size));
}

void drawShape(QPainter &painter, const AnnotationShape &shape, const QSizeF &size, double fontSize)
{
    const QColor color = AnnotationRenderer::shapeColor(shape.colorHex);
    if (shape.kind == ShapeKind::text) {
        if (!shape.points.isEmpty() && shape.text && !shape.text->isEmpty())
            AnnotationRenderer::drawLabel(painter, *shape.text, shape.points.first().in(size),
                                          fontSize, color);
        return;
    }
    QColor stroke = color;
    if (shape.kind == ShapeKind::marker)
        stroke.setAlphaF(markerOpacity);
    QPen pen(stroke, AnnotationRenderer::strokeWidth(shape, size.width()));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(AnnotationRenderer::path(shape, size), pen);
}

} // namespace

QPainterPath AnnotationRenderer::path(const AnnotationShape &shape, const QSizeF &size)
{
    QPainterPath path;
    switch (shape.kind) {
    case ShapeKind::rectangle:
        if (const auto rect = shape.spannedRect(size))
            path.addRoundedRect(*rect, cornerRadius, cornerRadius);
        break;
    case ShapeKind::ellipse:
        if (const auto rect = shape.spannedRect(size))
            path.addEllipse(*rect);
        break;
    case ShapeKind::arrow:
        if (shape.points.size() >= 2)
            addArrow(path, shape.points[0].in(size), shape.points[1].in(size),
                     shape.strokeWidth(size.width()));
        break;
    case ShapeKind::freehand:
    case ShapeKind::marker:
        if (!shape.points.isEmpty())
            addPolyline(path, shape, size);
        break;
    case ShapeKind::text:
        break;
    }
    return path;
}

std::optional<QImage> AnnotationRenderer::render(const QImage &frame, const Annotation &annotation)
{
    QImage image = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.setDotsPerMeterX(pointPerPixelDotsPerMeter);
    image.setDotsPerMeterY(pointPerPixelDotsPerMeter);
    const QSizeF size = image.size();
    QPainter painter(&image);
    if (!painter.isActive())
        return std::nullopt;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double fontSize = labelFontSize(size.width());
    for (const AnnotationShape &shape : annotation.shapes)
        drawShape(painter, shape, size, fontSize);
    painter.end();
    return image;
}

void AnnotationRenderer::drawLabel(QPainter &painter, const QString &text, const QPointF &topLeft,
                                   double fontSize, const QColor &fill)
{
    QFont font;
    font.setPointSizeF(fontSize * 72.0 / painter.device()->logicalDpiY());
    font.setWeight(QFont::DemiBold);
    const QSizeF textSize = QFontMetricsF(font, painter.device()).size(Qt::TextSingleLine, text);
    const double padding = labelPaddingFactor * fontSize;
    const QRectF box(topLeft, QSizeF(textSize.width() + 2 * padding, textSize.height() + padding));
    const double radius = labelRadiusFactor * fontSize;

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(font);
    painter.setPen(labelTextColor(fill));
    painter.drawText(QRectF(QPointF(box.left() + padding, box.top() + padding / 2), textSize),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}

QColor AnnotationRenderer::shapeColor(const QString &hex)
{
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    QString digits = hex.trimmed();
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    if (!sixDigits.match(digits).hasMatch())
        return systemRed;
    return QColor::fromRgb(QRgb(0xff000000u | digits.toUInt(nullptr, 16)));
}

QColor AnnotationRenderer::labelTextColor(const QColor &fill)
{
    const QColor rgb = fill.toRgb();
    const double brightest = std::max({rgb.red(), rgb.green(), rgb.blue()}) / 255.0;
    return brightest > lightFill ? QColor(Qt::black) : QColor(Qt::white);
}

double AnnotationRenderer::labelFontSize(double imageWidth)
{
    return std::max(labelFontShare * imageWidth, smallestLabelFont);
}

double AnnotationRenderer::strokeWidth(const AnnotationShape &shape, double imageWidth)
{
    const double factor = shape.kind == ShapeKind::marker ? markerWidthFactor : 1.0;
    return std::max(thinnestStroke, factor * shape.strokeWidth(imageWidth));
}

} // namespace tollix
