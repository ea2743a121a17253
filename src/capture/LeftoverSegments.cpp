#include "capture/LeftoverSegments.h"

#include "capture/SegmentStore.h"
#include "platform/media/MediaError.h"
#include "platform/media/Mp4Salvage.h"
#include "platform/media/VideoFileInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tollix::LeftoverSegments {

QList<SegmentInfo> read(const QString &bufferDirectory)
{
    QList<SegmentInfo> segments;
    const QFileInfoList files =
        QDir(bufferDirectory)
            .entryInfoList({QStringLiteral("*.mp4")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &file : files) {
        // The last modification is when the run wrote the file last, also
        // when a crash cut the fragment it was writing then.
        const QDateTime written = file.lastModified();
        platform::Mp4Salvage::salvage(file.filePath());
        platform::VideoFileInfo video;
        try {
            video = platform::VideoFileInfo::read(file.filePath());
        } catch (const platform::MediaError &) {
            continue;
        }
        const double duration = video.duration.seconds();
        if (!video.hasVideo || !(duration > 0))
            continue;
        SegmentInfo segment;
        segment.id = QUuid::createUuid();
        segment.url = file.filePath();
        segment.endHost = double(written.toMSecsSinceEpoch()) / 1000.0;
        segment.startHost = segment.endHost - duration;
        segment.width = video.width;
        segment.height = video.height;
        segments.append(segment);
    }
    std::stable_sort(
        segments.begin(), segments.end(),
        [](const SegmentInfo &a, const SegmentInfo &b) { return a.startHost < b.startHost; });
    return segments;
}

QList<SegmentInfo> forMark(const QList<SegmentInfo> &segments, double markTime, double preRoll,
                           double postRoll)
{
    SegmentStore store;
    for (const SegmentInfo &segment : segments)
        store.add(segment);
    return store.segments(store.recordedStart(preRoll, markTime), markTime + postRoll);
}

} // namespace tollix::LeftoverSegments
