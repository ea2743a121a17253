#include "model/NarrationSegment.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

QJsonObject NarrationSegment::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("fileName"), fileName);
    object.insert(QStringLiteral("startDate"), json::encodeDate(startDate));
    object.insert(QStringLiteral("endDate"), json::encodeDate(endDate));
    return object;
}

NarrationSegment NarrationSegment::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json::decodeObject(json);
    NarrationSegment segment;
    segment.fileName = json::required(object, QStringLiteral("fileName"), json::decodeString);
    segment.startDate = json::required(object, QStringLiteral("startDate"), json::decodeDate);
    segment.endDate = json::required(object, QStringLiteral("endDate"), json::decodeDate);
    return segment;
}

size_t qHash(const NarrationSegment &segment, size_t seed)
{
    return hashFields(seed, segment.fileName, segment.startDate, segment.endDate);
}

} // namespace tollix
