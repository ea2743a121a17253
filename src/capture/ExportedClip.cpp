#include "capture/ExportedClip.h"

#include "capture/RecorderError.h"
#include "capture/SegmentWriter.h"
#include "platform/files/FolderDescriptor.h"
#include "platform/media/ClipComposer.h"
#include "platform/media/JpegEncoder.h"
#include "platform/media/MediaError.h"
#include "platform/media/StreamCopy.h"
#include "platform/media/VideoFileInfo.h"

#include <QFile>
#include <QStringList>
#include <QtConcurrent>

#include <limits>

namespace tollix {

using platform::ClipPiece;
using platform::MediaError;
using platform::MediaTime;

namespace {

// A re-encoded clip is sampled at this rate, whatever its segments had.
constexpr int composedFps = 30;

// Clears the way for a new file at path; a file that cannot be removed ends
// the export with the file system's reason.
void removeExisting(const QString &path)
{
    QString reason;
    if (!platform::FolderDescriptor::removePath(path, &reason))
        throw MediaError(QStringLiteral("Cannot replace %1: %2").arg(path, reason));
}

// Runs a step that writes output and removes whatever it left when it fails:
// a half-written file that looks like a clip is worse than none.
template<class Step> void writeOrRemove(const QString &output, Step step)
{
    try {
        step();
    } catch (...) {
        static_cast<void>(platform::FolderDescriptor::removePath(output));
        throw;
    }
}

struct Layout
{
    QList<ExportedClip::SegmentMapEntry> map;
    QList<ExportedClip::Placement> placements;
    QList<ClipPiece> pieces;
    MediaTime cursor;
};

Layout placeSegments(const QList<SegmentInfo> &segments)
{
    Layout layout;
    for (const SegmentInfo &segment : segments) {
        const platform::VideoFileInfo info = platform::VideoFileInfo::read(segment.url);
        if (!info.hasVideo || !(info.duration.seconds() > 0))
            continue;
        const QSizeF size = info.width > 0 ? QSizeF(info.width, info.height)
                                           : QSizeF(segment.width, segment.height);
        const double offset = layout.cursor.seconds();
        layout.map.append({segment.startHost, offset, info.duration.seconds()});
        layout.placements.append({offset, size});
        layout.pieces.append({segment.url, layout.cursor, info.duration, {}});
        layout.cursor = layout.cursor + info.duration;
    }
    return layout;
}

bool allSameSize(const QList<ExportedClip::Placement> &placements)
{
    return std::all_of(placements.cbegin(), placements.cend(), [&](const auto &placement) {
        return placement.size == placements.constFirst().size;
    });
}

QStringList pathsOf(const QList<ClipPiece> &pieces)
{
    QStringList paths;
    for (const ClipPiece &piece : pieces)
        paths.append(piece.path);
    return paths;
}

QSizeF reencode(Layout &layout, const QString &output)
{
    const QSizeF render = ExportedClip::dominantSize(layout.placements, layout.cursor.seconds());
    for (qsizetype i = 0; i < layout.pieces.size(); ++i) {
        const QSizeF size = layout.placements[i].size;
        layout.pieces[i].targetRect =
            ExportedClip::fitTransform(render, size).mapRect(QRectF(QPointF(0, 0), size));
    }
    platform::VideoEncoderSettings settings;
    settings.width = int(render.width());
    settings.height = int(render.height());
    settings.fps = composedFps;
    settings.averageBitrate =
        SegmentWriter::recommendedBitrate(settings.width, settings.height, composedFps);
    settings.maxKeyFrameInterval = 2 * composedFps;
    settings.fastStart = true;
    platform::ClipComposer::compose(layout.pieces, settings, layout.cursor, output);
    return render;
}

} // namespace

double ExportedClip::clipTime(double host) const
{
    if (map.isEmpty() || host <= map.constFirst().startHost)
        return 0;
    const SegmentMapEntry *entry = &map.constFirst();
    for (const SegmentMapEntry &candidate : map) {
        if (candidate.startHost > host)
            break;
        entry = &candidate;
    }
    const double time = entry->compositionOffset + qMin(host - entry->startHost, entry->duration);
    return qMin(qMax(time, 0.0), durationSeconds);
}

ExportedClip ExportedClip::exportNow(const QList<SegmentInfo> &segments, const QString &output)
{
    if (segments.isEmpty())
        throw RecorderError::noFrames();
    Layout layout = placeSegments(segments);
    if (layout.map.isEmpty())
        throw RecorderError::noFrames();

    removeExisting(output);
    QSizeF size = layout.placements.constFirst().size;
    writeOrRemove(output, [&] {
        // Segments of one size from one encoder setup share their codec
        // configuration; the check guards the copy against any that do not.
        if (allSameSize(layout.placements) &&
            platform::StreamCopy::canConcatenate(pathsOf(layout.pieces)))
            platform::StreamCopy::concatenate(layout.pieces, output, true);
        else
            size = reencode(layout, output);
    });

    ExportedClip clip;
    clip.url = output;
    clip.durationSeconds = layout.cursor.seconds();
    clip.width = qint64(size.width());
    clip.height = qint64(size.height());
    clip.startHost = layout.map.constFirst().startHost;
    clip.map = layout.map;
    return clip;
}

void ExportedClip::trimNow(const QString &source, double start, double end, const QString &output)
{
    if (!(start < end))
        throw RecorderError::exportFailed(QStringLiteral("empty range"));
    platform::VideoFileInfo::read(source);
    removeExisting(output);
    writeOrRemove(output,
                  [&] { platform::StreamCopy::trim(source, qMax(start, 0.0), end, output); });
}

QFuture<ExportedClip> ExportedClip::exportClip(QList<SegmentInfo> segments, QString output)
{
    return QtConcurrent::run([segments = std::move(segments), output = std::move(output)] {
        return exportNow(segments, output);
    });
}

QFuture<void> ExportedClip::trim(QString source, double start, double end, QString output)
{
    return QtConcurrent::run([source = std::move(source), start, end, output = std::move(output)] {
        trimNow(source, start, end, output);
    });
}

std::optional<QByteArray> ExportedClip::jpegData(const QImage &image, double compressionFactor)
{
    return platform::JpegEncoder::encode(image, compressionFactor);
}

QSizeF ExportedClip::dominantSize(const QList<Placement> &placements, double totalSeconds)
{
    struct Group
    {
        QString key;
        QSizeF size;
        double total = 0;
    };
    QList<Group> groups;
    for (qsizetype i = 0; i < placements.size(); ++i) {
        const double until = i + 1 < placements.size() ? placements[i + 1].insertAt : totalSeconds;
        const double span = qMax(0.0, until - placements[i].insertAt);
        const QSizeF size = placements[i].size;
        const QString key =
            QStringLiteral("%1x%2").arg(qint64(size.width())).arg(qint64(size.height()));
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group &candidate) { return candidate.key == key; });
        if (group == groups.end())
            group = groups.insert(groups.end(), Group{key, size, 0});
        group->total += span;
    }
    if (groups.isEmpty())
        return {};
    const Group *best = &groups.constFirst();
    for (const Group &group : groups) {
        if (group.total > best->total)
            best = &group;
    }
    return best->size;
}

QTransform ExportedClip::fitTransform(QSizeF render, QSizeF size)
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return {};
    const double horizontal = render.width() / size.width();
    const double vertical = render.height() / size.height();
    const double scale = horizontal <= vertical ? horizontal : vertical;
    return QTransform(scale, 0, 0, scale, (render.width() - size.width() * scale) * 0.5,
                      (render.height() - size.height() * scale) * 0.5);
}

} // namespace tollix
