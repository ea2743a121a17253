#include "model/AnnotationShape.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

namespace {

namespace Key {
const QString id = QStringLiteral("id");
const QString kind = QStringLiteral("kind");
const QString points = QStringLiteral("points");
const QString colorHex = QStringLiteral("colorHex");
const QString lineWidth = QStringLiteral("lineWidth");
const QString text = QStringLiteral("text");
const QString domSelector = QStringLiteral("domSelector");
} // namespace Key

ShapeKind decodeKind(const QJsonValue &value)
{
    return shapeKindText.decode(value);
}

} // namespace

bool AnnotationShape::hasEnoughPoints() const
{
    switch (kind) {
    case ShapeKind::rectangle:
    case ShapeKind::ellipse:
    case ShapeKind::arrow:
        return points.size() >= 2;
    case ShapeKind::freehand:
    case ShapeKind::marker:
    case ShapeKind::text:
        return !points.isEmpty();
    }
    return false;
}

std::optional<QRectF> AnnotationShape::spannedRect(const QSizeF &size) const
{
    if (points.size() < 2)
        return std::nullopt;
    return QRectF(points[0].in(size), points[1].in(size)).normalized();
}

AnnotationShape AnnotationShape::fromJson(const QJsonValue &value)
{
    using namespace json;
    const QJsonObject object = decodeObject(value);
    AnnotationShape shape;
    shape.id = required(object, Key::id, decodeUuid);
    shape.kind = required(object, Key::kind, decodeKind);
    shape.points = required(object, Key::points, listOf(NPoint::fromJson));
    shape.colorHex = required(object, Key::colorHex, decodeString);
    shape.lineWidth = required(object, Key::lineWidth, decodeDouble);
    shape.text = optional(object, Key::text, decodeString);
    shape.domSelector = optional(object, Key::domSelector, decodeString);
    return shape;
}

QJsonObject AnnotationShape::toJson() const
{
    QJsonObject object{
        {Key::id, json::encodeUuid(id)},
        {Key::kind, toText(kind)},
        {Key::points, json::encodeList(points, [](const NPoint &point) { return point.toJson(); })},
        {Key::colorHex, colorHex},
        {Key::lineWidth, lineWidth},
    };
    json::putOptional(object, Key::text, text);
    json::putOptional(object, Key::domSelector, domSelector);
    return object;
}

size_t qHash(const AnnotationShape &shape, size_t seed)
{
    return hashFields(seed, shape.id, shape.kind, shape.points, shape.colorHex, shape.lineWidth,
                      shape.text, shape.domSelector);
}

} // namespace tollix
