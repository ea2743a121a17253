#pragma once

#include "model/NPoint.h"
#include "model/ShapeKind.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// One drawn shape of an annotation, in normalised coordinates.
struct AnnotationShape
{
    QUuid id;
    ShapeKind kind = ShapeKind::rectangle;
    // In drawing order.
    QList<NPoint> points;
    // Stroke and text colour as RRGGBB, without a leading mark.
    QString colorHex;
    // Stroke width in thousandths of the picture's width.
    double lineWidth = 0;
    // The label of a text shape.
    std::optional<QString> text;
    // CSS selector of the page element under the shape.
    std::optional<QString> domSelector;

    bool operator==(const AnnotationShape &) const = default;

    // Whether the shape has the points its kind draws with; one that has not
    // draws nothing but is kept as it is.
    bool hasEnoughPoints() const;
    // The rectangle spanned by the first two points as opposite corners, in
    // either order, in an area of the given size; what rectangles and
    // ellipses are drawn in.
    std::optional<QRectF> spannedRect(const QSizeF &size) const;
    // The stroke width in an area of the given width.
    double strokeWidth(double areaWidth) const { return areaWidth * lineWidth / 1000.0; }

    // id, kind, points, colorHex and lineWidth are required; text and
    // domSelector may be missing or null but not of another type.
    static AnnotationShape fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

size_t qHash(const AnnotationShape &shape, size_t seed = 0);

} // namespace tollix
