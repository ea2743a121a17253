#include "model/TrackerDefault.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

namespace {

const QString separator = QStringLiteral(u" \u00B7 ");

} // namespace

QString TrackerDefault::displayLabel() const
{
    QString label = !containerKey.isEmpty() && containerKey != containerName
                        ? containerKey + separator + containerName
                        : containerName;
    if (issueTypeName)
        label += separator + *issueTypeName;
    return label;
}

QJsonObject TrackerDefault::toJson() const
{
    QJsonObject object{
        {QStringLiteral("containerID"), containerID},
        {QStringLiteral("containerKey"), containerKey},
        {QStringLiteral("containerName"), containerName},
    };
    json::putOptional(object, QStringLiteral("issueTypeID"), issueTypeID);
    json::putOptional(object, QStringLiteral("issueTypeName"), issueTypeName);
    return object;
}

TrackerDefault TrackerDefault::fromJson(const QJsonValue &value)
{
    const QJsonObject object = json::decodeObject(value);
    TrackerDefault destination;
    destination.containerID =
        json::required(object, QStringLiteral("containerID"), json::decodeString);
    destination.containerKey =
        json::required(object, QStringLiteral("containerKey"), json::decodeString);
    destination.containerName =
        json::required(object, QStringLiteral("containerName"), json::decodeString);
    destination.issueTypeID =
        json::optional(object, QStringLiteral("issueTypeID"), json::decodeString);
    destination.issueTypeName =
        json::optional(object, QStringLiteral("issueTypeName"), json::decodeString);
    return destination;
}

size_t qHash(const TrackerDefault &destination, size_t seed)
{
    return hashFields(seed, destination.containerID, destination.containerKey,
                      destination.containerName, destination.issueTypeID,
                      destination.issueTypeName);
}

} // namespace tollix
