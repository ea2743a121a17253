#pragma once

#include <QString>
#include <QUuid>

namespace tollix {

// One finished segment file of the rolling recording. Times are host-clock
// seconds.
struct SegmentInfo
{
    // Identity of the segment, matched by pins and pruning. Not the UUID in
    // the file name.
    QUuid id;
    // Path of the closed segment file in the buffer folder.
    QString url;
    // Host time of the first frame.
    double startHost = 0;
    // Host time of the last frame (when it is shown, not when it ends).
    double endHost = 0;
    // Frames in the file, repeated frames included.
    qint64 frameCount = 0;
    // Pixel size of every frame of the file.
    qint64 width = 0;
    qint64 height = 0;

    bool operator==(const SegmentInfo &) const = default;
};

size_t qHash(const SegmentInfo &segment, size_t seed = 0);

} // namespace tollix
