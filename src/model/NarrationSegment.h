#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tollix {

// One narration audio file of a session. Read strictly: all
// three keys are required; all three are always written.
struct NarrationSegment
{
    // Name of the audio file in the session's folder, kept as plain text.
    QString fileName;
    QDateTime startDate;
    QDateTime endDate;

    bool operator==(const NarrationSegment &) const = default;

    QJsonObject toJson() const;
    // Throws json::DecodeError when a key is missing, null or mistyped.
    static NarrationSegment fromJson(const QJsonValue &json);
};

size_t qHash(const NarrationSegment &segment, size_t seed = 0);

} // namespace tollix
