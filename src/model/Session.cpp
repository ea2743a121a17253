#include "model/Session.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

Session Session::fromJson(const QJsonValue &json)
{
    const QJsonObject object = json::decodeObject(json);
    Session session;
    session.id = json::required(object, QStringLiteral("id"), json::decodeUuid);
    session.startedAt = json::lenient(object, QStringLiteral("startedAt"), json::decodeDate,
                                      QDateTime::currentDateTimeUtc());
    session.endedAt = json::lenientOptional(object, QStringLiteral("endedAt"), json::decodeDate);
    session.sourceDescription =
        json::lenient(object, QStringLiteral("sourceDescription"), json::decodeString, QString());
    session.folderName =
        json::lenient(object, QStringLiteral("folderName"), json::decodeString, QString());
    session.narrationSegments = json::lenientOptional(object, QStringLiteral("narrationSegments"),
                                                      json::listOf(NarrationSegment::fromJson));
    session.projectID =
        json::lenientOptional(object, QStringLiteral("projectID"), json::decodeUuid);
    session.name = json::lenient(object, QStringLiteral("name"), json::decodeString, QString());
    if (session.name.isEmpty())
        session.name = QStringLiteral("Session");
    return session;
}

QJsonObject Session::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), json::encodeUuid(id));
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("startedAt"), json::encodeDate(startedAt));
    object.insert(QStringLiteral("sourceDescription"), sourceDescription);
    object.insert(QStringLiteral("folderName"), folderName);
    json::putOptional(object, QStringLiteral("endedAt"), endedAt, json::encodeDate);
    json::putOptional(object, QStringLiteral("narrationSegments"), narrationSegments,
                      [](const QList<NarrationSegment> &segments) {
                          return json::encodeList(segments, [](const NarrationSegment &segment) {
                              return segment.toJson();
                          });
                      });
    json::putOptional(object, QStringLiteral("projectID"), projectID, json::encodeUuid);
    return object;
}

size_t qHash(const Session &session, size_t seed)
{
    return hashFields(seed, session.id, session.name, session.startedAt, session.endedAt,
                      session.sourceDescription, session.folderName, session.narrationSegments,
                      session.projectID);
}

std::optional<NarrationPosition> narrationPosition(const QList<NarrationSegment> &segments,
                                                   const QDateTime &moment)
{
    constexpr qint64 graceMilliseconds = 250;
    for (const NarrationSegment &segment : segments) {
        if (moment < segment.startDate || moment > segment.endDate.addMSecs(graceMilliseconds))
            continue;
        const qint64 milliseconds = segment.startDate.msecsTo(moment);
        return NarrationPosition{
            segment.fileName, milliseconds < 0 ? 0.0 : static_cast<double>(milliseconds) / 1000.0};
    }
    return std::nullopt;
}

} // namespace tollix
