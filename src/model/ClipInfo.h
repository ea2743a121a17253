#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tollix {

// The clip exported for a capture. A time inside the clip, in seconds from its
// first frame, becomes a wall-clock moment by adding it to startDate.
struct ClipInfo
{
    // Name of the clip file inside the capture's folder ("capture.mp4").
    QString fileName;
    double durationSeconds = 0;
    qint64 width = 0;
    qint64 height = 0;
    // Bytes; 0 when the size could not be read when the clip was written.
    qint64 fileSize = 0;
    // Wall-clock time of the first frame.
    QDateTime startDate;
    // Time of the mark within the clip.
    double markOffset = 0;
    // Recording asked for before the mark (the buffer length at mark time).
    double preRollSeconds = 0;
    // Recording waited for after the mark.
    double postRollSeconds = 0;

    bool operator==(const ClipInfo &) const = default;

    // Every key is required.
    static ClipInfo fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

size_t qHash(const ClipInfo &clip, size_t seed = 0);

} // namespace tollix
