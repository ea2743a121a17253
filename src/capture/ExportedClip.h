#pragma once

#include "capture/SegmentInfo.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <optional>

namespace tollix {

// A clip cut from the rolling recording, with the map from host time to
// clip time. The clip is made of whole segments joined back to back: host
// time that no segment covers is left out, and the map says where each
// segment landed.
struct ExportedClip
{
    struct SegmentMapEntry
    {
        // Host time of the segment's first frame.
        double startHost = 0;
        // Clip time, in seconds, at which the segment begins.
        double compositionOffset = 0;
        // The segment's duration in the clip, in seconds.
        double duration = 0;

        bool operator==(const SegmentMapEntry &) const = default;
    };

    // Where a segment sits in a clip being made: its insertion time (clip
    // seconds) and its pixel size. Decides between copying and re-encoding.
    struct Placement
    {
        double insertAt = 0;
        QSizeF size;
    };

    // Path of the clip file.
    QString url;
    double durationSeconds = 0;
    qint64 width = 0;
    qint64 height = 0;
    // Host time of clip time 0.
    double startHost = 0;
    // One entry per segment in the clip, in order.
    QList<SegmentMapEntry> map;

    // The clip time of a host time, within 0..durationSeconds. A host time in
    // a gap after a segment maps to that segment's end.
    double clipTime(double host) const;

    // Joins segments (ascending start) into one MP4 clip at output, replacing
    // a file there. Copies the video when every segment has the same size;
    // otherwise re-encodes at the size that is on screen longest, each
    // segment scaled to fit and centred. Runs on the shared thread pool. The
    // caller keeps the segment files in place (pinned) until it finishes.
    // Fails with RecorderError (noFrames, exportFailed) or MediaError; a
    // failed export leaves no file at output.
    static QFuture<ExportedClip> exportClip(QList<SegmentInfo> segments, QString output);
    // Cuts start..end (seconds of the source clip; a negative start counts as
    // 0) out of source into output without re-encoding, replacing a file
    // there. Runs on the shared thread pool. Fails with RecorderError or
    // MediaError; a failed trim leaves no file at output.
    static QFuture<void> trim(QString source, double start, double end, QString output);
    // image as JPEG bytes at a compression factor from 0 to 1; none when it
    // cannot be encoded.
    static std::optional<QByteArray> jpegData(const QImage &image, double compressionFactor);

    // The picture size of a re-encoded clip: the size that is on screen
    // longest over placements in a clip of totalSeconds.
    static QSizeF dominantSize(const QList<Placement> &placements, double totalSeconds);
    // Scales size to fit render and centres it.
    static QTransform fitTransform(QSizeF render, QSizeF size);

    // The blocking forms of exportClip and trim.
    static ExportedClip exportNow(const QList<SegmentInfo> &segments, const QString &output);
    static void trimNow(const QString &source, double start, double end, const QString &output);
};

} // namespace tollix
