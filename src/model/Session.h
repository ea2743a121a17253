#pragma once

#include "model/NarrationSegment.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// One recording session, stored as session.json in its own
// folder under the library's Sessions folder. The application model creates
// it (its folderName from LibraryStore::folderName) and rewrites the file
// whenever it changes.
struct Session
{
    QUuid id;
    QString name = QStringLiteral("Session"); // also for a stored empty name
    QDateTime startedAt;
    // Absent while the session is still recording.
    std::optional<QDateTime> endedAt;
    // The label of the recorded display, window or application.
    QString sourceDescription;
    // The session's folder inside Sessions, kept as plain text.
    QString folderName;
    // The narration audio files in the order they were added; absent when
    // no narration was recorded (an empty list is another value).
    std::optional<QList<NarrationSegment>> narrationSegments;
    std::optional<QUuid> projectID;

    bool operator==(const Session &) const = default;

    // Lenient, key by key: only a value that is not an object or an id that
    // cannot be read fails (json::DecodeError); every other key takes its
    // default. An empty name reads as "Session"; a missing startedAt as the
    // moment of reading; one unreadable segment drops the whole list.
    static Session fromJson(const QJsonValue &json);
    // id, name, startedAt, sourceDescription and folderName always;
    // endedAt, narrationSegments and projectID only when present.
    QJsonObject toJson() const;
};

size_t qHash(const Session &session, size_t seed = 0);

// Where a moment falls in a session's narration: the audio file and the
// offset into it.
struct NarrationPosition
{
    QString fileName;
    double offset = 0; // seconds from the segment's start, never negative

    bool operator==(const NarrationPosition &) const = default;
};

// The first segment, in list order, whose span from startDate to endDate
// plus 0.25 seconds holds the moment (both ends included); nothing when
// none does.
std::optional<NarrationPosition> narrationPosition(const QList<NarrationSegment> &segments,
                                                   const QDateTime &moment);

} // namespace tollix
