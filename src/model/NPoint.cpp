#include "model/NPoint.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

namespace {
const QString xKey = QStringLiteral("x");
const QString yKey = QStringLiteral("y");
} // namespace

NPoint NPoint::fromJson(const QJsonValue &value)
{
    const QJsonObject object = json::decodeObject(value);
    return {json::required(object, xKey, json::decodeDouble),
            json::required(object, yKey, json::decodeDouble)};
}

QJsonObject NPoint::toJson() const
{
    return {{xKey, x}, {yKey, y}};
}

size_t qHash(const NPoint &point, size_t seed)
{
    return hashFields(seed, point.x, point.y);
}

} // namespace tollix
