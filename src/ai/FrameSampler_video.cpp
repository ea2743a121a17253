#include "ai/FrameSampler.h"
#include "model/AppLog.h"
#include "model/FileError.h"
#include "model/TimeFormat.h"
#include "platform/files/FolderDescriptor.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/JpegEncoder.h"

#include <QHash>
#include <QImage>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>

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
// Decoding runs forward from the key frame before a moment; beyond this gap
// a fresh start near the next moment costs less than decoding through.
constexpr double gapWorthASeek = 2.0;
constexpr qsizetype smallestScanPiece = 30;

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

// One requested moment after decoding: what a step keeps of its image.
struct Decoded
{
    double requestedTime = 0;
    // Empty when no frame lay within the tolerance or it could not be used.
    QByteArray bytes;
};

using Keep = std::function<QByteArray(const QImage &)>;

int decodingThreads()
{
    return std::max(QThread::idealThreadCount(), 1);
}

// Decodes each piece of sorted times with a grabber of its own, side by side,
// and hands every result to deliver in time order as soon as the pieces
// before it are done. A piece is one forward pass over the file, so
// far-apart moments are cheaper in pieces of their own. The pieces run on
// threads of their own: Qt's painter hands large fills to the shared pool
// and waits for them, so decoding on every thread of that pool would hold
// the windows' painting until it ended.
void decodeInPieces(const QString &clipPath, QSize box, const QList<QList<double>> &pieces,
                    const Keep &keep, const std::function<void(const Decoded &)> &deliver)
{
    QThreadPool decoders;
    decoders.setMaxThreadCount(decodingThreads());
    QList<QFuture<QList<Decoded>>> running;
    for (const QList<double> &times : pieces) {
        running.append(QtConcurrent::run(&decoders, [clipPath, box, times, keep] {
            QList<Decoded> decoded;
            platform::FrameGrabber grabber(clipPath, box, frameTolerance);
            grabber.imagesAt(times, [&](const platform::FrameGrabber::Result &result) {
                decoded.append(
                    {result.requestedTime, result.image ? keep(*result.image) : QByteArray()});
            });
            return decoded;
        }));
    }
    for (QFuture<QList<Decoded>> &piece : running) {
        for (const Decoded &result : piece.result())
            deliver(result);
    }
}

// Sorted times cut into about count pieces of neighbouring times.
QList<QList<double>> evenPieces(const QList<double> &times, qsizetype count)
{
    QList<QList<double>> pieces;
    const qsizetype size = std::max<qsizetype>(
        (times.size() + count - 1) / std::max<qsizetype>(count, 1), smallestScanPiece);
    for (qsizetype from = 0; from < times.size(); from += size)
        pieces.append(times.mid(from, size));
    return pieces;
}

// Sorted times cut wherever two neighbours lie further apart than decoding
// the frames between them is worth.
QList<QList<double>> piecesAtGaps(const QList<double> &times)
{
    QList<QList<double>> pieces;
    for (const double time : times) {
        if (pieces.isEmpty() || time - pieces.last().last() > gapWorthASeek)
            pieces.append(QList<double>());
        pieces.last().append(time);
    }
    return pieces;
}

QList<FrameSampler::SceneChange> scan(const QString &clipPath, double duration, qint64 sampleLimit)
{
    const QList<double> times = FrameSampler::sceneSampleTimes(duration, sampleLimit);
    if (times.isEmpty())
        return {};
    QList<FrameSampler::SceneChange> changes;
    std::optional<QByteArray> previous;
    decodeInPieces(clipPath, QSize(scanBox, scanBox), evenPieces(times, decodingThreads()),
                   FrameSampler::thumbnail, [&](const Decoded &result) {
                       if (result.bytes.isEmpty()) {
                           previous.reset();
                           return;
                       }
                       if (previous && previous->size() == result.bytes.size())
                           changes.append({result.requestedTime, FrameSampler::thumbnailDifference(
                                                                     result.bytes, *previous)});
                       previous = result.bytes;
                   });
    changes.removeIf(
        [](const FrameSampler::SceneChange &change) { return !(change.score > reportedChange); });
    return changes;
}

QByteArray encodedFrame(const QImage &image)
{
    return platform::JpegEncoder::encode(image, frameQuality).value_or(QByteArray());
}

// The frames folder, emptied; nothing outside it is removed, even where a
// link stands inside.
platform::FolderDescriptor makeEmptyFolder(const QString &root, const QString &folder)
{
    QString error;
    platform::FolderDescriptor made =
        platform::FolderDescriptor::openBelow(root, folder, S_IRWXU, &error);
    if (!made.isValid())
        throw FileError::creatingFolder(folder, error);
    // Whatever cannot be removed stays; the new frames are written all the same.
    if (!made.empty(&error))
        AppLog::ai().error("Could not empty the frames folder: %1", logPublic(error));
    return made;
}

QList<SampledFrame> extract(const QString &clipPath,
                            const QList<FrameSampler::Candidate> &candidates, qint64 maxWidth,
                            const QString &folder, const ProgressCallback &progress,
                            const QString &root)
{
    const platform::FolderDescriptor frameFolder = makeEmptyFolder(root, folder);
    QList<double> times;
    QHash<qint64, FrameSampler::Candidate> byTick;
    for (const FrameSampler::Candidate &candidate : candidates) {
        times.append(onTimescale(candidate.time));
        byTick.insert(ticksOf(candidate.time), candidate);
    }
    const int box = int(std::clamp<qint64>(maxWidth, 0, std::numeric_limits<int>::max()));
    QList<double> sortedTimes = times;
    std::sort(sortedTimes.begin(), sortedTimes.end());
    QList<SampledFrame> frames;
    qsizetype position = 0;
    decodeInPieces(
        clipPath, QSize(box, box), piecesAtGaps(sortedTimes), encodedFrame,
        [&](const Decoded &result) {
            ++position;
            if (progress && (position % progressEvery == 0 || position == times.size()))
                progress(
                    QStringLiteral("Extracting frames (%1/%2)…").arg(position).arg(times.size()));
            if (result.bytes.isEmpty())
                return;
            const auto found = byTick.constFind(ticksOf(result.requestedTime));
            SampledFrame frame;
            frame.time = found != byTick.cend() ? found->time : result.requestedTime;
            frame.reason = found != byTick.cend() ? found->reason : QString();
            frame.jpeg = result.bytes;
            frame.fileName = FrameSampler::frameFileName(frames.size() + 1, frame.time);
            // A frame whose file cannot be written still goes to the model.
            QString error;
            if (!frameFolder.writeFile(frame.fileName, frame.jpeg, &error))
                AppLog::ai().error("Could not save frame %1: %2", logPublic(frame.fileName),
                                   logPublic(error));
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
        // A limit of 0 makes the step infinite, and 0 × infinity is no time.
        const double time = n == 0 ? firstSample : firstSample + step * double(n);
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
                                                         ProgressCallback progress, QString root)
{
    return QtConcurrent::run(extract, std::move(clipPath), std::move(candidates), maxWidth,
                             std::move(folder), std::move(progress), std::move(root));
}

} // namespace tollix
