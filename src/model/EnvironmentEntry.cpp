#include "model/EnvironmentEntry.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

namespace {
const QString keyKey = QStringLiteral("key");
const QString valueKey = QStringLiteral("value");
} // namespace

EnvironmentEntry EnvironmentEntry::fromJson(const QJsonValue &value)
{
    const QJsonObject object = json::decodeObject(value);
    return {json::required(object, keyKey, json::decodeString),
            json::required(object, valueKey, json::decodeString)};
}

QJsonObject EnvironmentEntry::toJson() const
{
    return {{keyKey, key}, {valueKey, value}};
}

size_t qHash(const EnvironmentEntry &entry, size_t seed)
{
    return hashFields(seed, entry.key, entry.value);
}

} // namespace tollix
