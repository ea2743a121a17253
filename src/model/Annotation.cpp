#include "model/Annotation.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

namespace {
namespace Key {
const QString id = QStringLiteral("id");
const QString time = QStringLiteral("time");
const QString note = QStringLiteral("note");
const QString shapes = QStringLiteral("shapes");
const QString createdAt = QStringLiteral("createdAt");
} // namespace Key
} // namespace

Annotation Annotation::fromJson(const QJsonValue &value)
{
    using namespace json;
    const QJsonObject object = decodeObject(value);
    Annotation annotation;
    annotation.id = required(object, Key::id, decodeUuid);
    annotation.time = required(object, Key::time, decodeDouble);
    annotation.note = required(object, Key::note, decodeString);
    annotation.shapes = required(object, Key::shapes, listOf(AnnotationShape::fromJson));
    annotation.createdAt = required(object, Key::createdAt, decodeDate);
    return annotation;
}

QJsonObject Annotation::toJson() const
{
    return {
        {Key::id, json::encodeUuid(id)},
        {Key::time, time},
        {Key::note, note},
        {Key::shapes,
         json::encodeList(shapes, [](const AnnotationShape &shape) { return shape.toJson(); })},
        {Key::createdAt, json::encodeDate(createdAt)},
    };
}

size_t qHash(const Annotation &annotation, size_t seed)
{
    return hashFields(seed, annotation.id, annotation.time, annotation.note, annotation.shapes,
                      annotation.createdAt);
}

} // namespace tollix
