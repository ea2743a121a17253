#include "ai/FileSystemError.h"
#include "ai/FrameSampler.h"
#include "model/TimeFormat.h"
#include "platform/files/AtomicWrite.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/JpegEncoder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace tollix {

namespace {

constexpr double shortestScannedClip = 2.0;
constexpr double firstSample = 0.5;
constexpr double smallestSampleStep = 0.5;
constexpr int scanBox = 64;
constexpr int thumbnailWidth = 32;
constexpr int thumbnailHeight = 20;
constexpr double reportedChange = 0.02;
constexpr double frameTolerance = 0.2;
constexpr double frameQuality = 0.72;
constexpr int progressEvery = 8;
constexpr int timescale = 600;

// Frame times go to the decoder in 1/600 s units, as the frames of the
// recording are timed.
qint64 ticksOf(double seconds)
{
    return std::llround(seconds * timescale);
}

double onTimescale(double seconds)
{
    return double(ticksOf(seconds)) / timescale;
}

QList<FrameSampler::SceneChange> scan(const QString &clipPath, double duration, qint64 sampleLimit)
{
    const QList<double> times = FrameSampler::sceneSampleTimes(duration, sampleLimit);
    if (times.isEmpty())
        return {};
    platform::FrameGrabber grabber(clipPath, QSize(scanBox, scanBox), frameTolerance);
    QList<FrameSampler::SceneChange> changes;
    std::optional<QByteArray> previous;
    grabber.imagesAt(times, [&](const platform::FrameGrabber::Result &result) {
        if (!result.image) {
            previous.reset();
            return;
        }
        QByteArray current = FrameSampler::thumbnail(*result.image);
        if (previous && previous->size() == current.size())
            changes.append(
                {result.requestedTime, FrameSampler::thumbnailDifference(current, *previous)});
        previous = std::move(current);
    });
    changes.removeIf(
        [](const FrameSampler::SceneChange &change) { return !(change.score > reportedChange); });
    return changes;
}

void makeEmptyFolder(const QString &folder)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), error);
    if (error || !QFileInfo(folder).isDir())
        throw FileSystemError(folder, error ? QString::fromStdString(error.message())
                                            : QStringLiteral("A file of that name is in the way."));
    // Whatever cannot be removed stays; the new frames are written all the same.
    const QFileInfoList items = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &item : items) {
        if (item.isDir() && !item.isSymLink())
            QDir(item.filePath()).removeRecursively();
        else
            QFile::remove(item.filePath());
    }
}

QList<SampledFrame> extract(const QString &clipPath,
                            const QList<FrameSampler::Candidate> &candidates, qint64 maxWidth,
                            const QString &folder, const ProgressCallback &progress)
{
    makeEmptyFolder(folder);
    QList<double> times;
    QHash<qint64, FrameSampler::Candidate> byTick;
    for (const FrameSampler::Candidate &candidate : candidates) {
        times.append(onTimescale(candidate.time));
        byTick.insert(ticksOf(candidate.time), candidate);
    }
    const int box = int(std::clamp<qint64>(maxWidth, 0, std::numeric_limits<int>::max()));
    platform::FrameGrabber grabber(clipPath, QSize(box, box), frameTolerance);
    QList<SampledFrame> frames;
    qsizetype position = 0;
    grabber.imagesAt(times, [&](const platform::FrameGrabber::Result &result) {
        ++position;
        if (progress && (position % progressEvery == 0 || position == times.size()))
            progress(QStringLiteral("Extracting frames (%1/%2)…").arg(position).arg(times.size()));
        if (!result.image)
            return;
        const auto found = byTick.constFind(ticksOf(result.requestedTime));
        SampledFrame frame;
        frame.time = found != byTick.cend() ? found->time : result.requestedTime;
        frame.reason = found != byTick.cend() ? found->reason : QString();
        const std::optional<QByteArray> jpeg =
            platform::JpegEncoder::encode(*result.image, frameQuality);
        if (!jpeg)
            return;
        frame.jpeg = *jpeg;
        frame.fileName = FrameSampler::frameFileName(frames.size() + 1, frame.time);
        // A frame whose file cannot be written still goes to the model.
        platform::writeFileAtomically(QDir(folder).filePath(frame.fileName), frame.jpeg);
        frames.append(frame);
    });
    std::stable_sort(frames.begin(), frames.end(),
                     [](const SampledFrame &a, const SampledFrame &b) { return a.time < b.time; });
    return frames;
}

} // namespace

QList<double> FrameSampler::sceneSampleTimes(double duration, qint64 sampleLimit)
{
    if (!(duration > shortestScannedClip))
        return {};
    const double step = std::max(duration / double(sampleLimit), smallestSampleStep);
    QList<double> times;
    for (qint64 n = 0;; ++n) {
        const double time = firstSample + step * double(n);
        if (!(time < duration))
            break;
        times.append(onTimescale(time));
    }
    return times;
}

QByteArray FrameSampler::thumbnail(const QImage &frame)
{
    QByteArray bytes(thumbnailWidth * thumbnailHeight, '\0');
    const QImage grey =
        frame.scaled(thumbnailWidth, thumbnailHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            .convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return bytes;
    for (int y = 0; y < thumbnailHeight; ++y)
        std::copy_n(grey.constScanLine(y), thumbnailWidth, bytes.data() + y * thumbnailWidth);
    return bytes;
}

double FrameSampler::thumbnailDifference(const QByteArray &current, const QByteArray &previous)
{
    if (current.isEmpty() || current.size() != previous.size())
        return 0;
    qint64 sum = 0;
    for (qsizetype i = 0; i < current.size(); ++i)
        sum += std::abs(int(quint8(current[i])) - int(quint8(previous[i])));
    return double(sum) / (double(current.size()) * 255.0);
}

QString FrameSampler::frameFileName(qint64 number, double time)
{
    QString stamp = TimeFormat::durationTenths(time);
    stamp.replace(u':', u'm').replace(u'.', u's');
    return QStringLiteral("frame-%1_%2.jpg").arg(number, 3, 10, QLatin1Char('0')).arg(stamp);
}

QFuture<QList<FrameSampler::SceneChange>>
FrameSampler::detectSceneChanges(QString clipPath, double duration, qint64 sampleLimit)
{
    return QtConcurrent::run(scan, std::move(clipPath), duration, sampleLimit);
}

QFuture<QList<SampledFrame>> FrameSampler::extractFrames(QString clipPath,
                                                         QList<Candidate> candidates,
                                                         qint64 maxWidth, QString folder,
                                                         ProgressCallback progress)
{
    return QtConcurrent::run(extract, std::move(clipPath), std::move(candidates), maxWidth,
                             std::move(folder), std::move(progress));
}

} // namespace tollix
