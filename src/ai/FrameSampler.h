#pragma once

#include "ai/AIProvider.h"
#include "ai/SampledFrame.h"
#include "model/InputEvent.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

namespace tollix {

// Picks the moments of a clip that a model sees as still frames, scans the
// clip for screen changes and extracts the chosen frames as JPEG files.
// Times are seconds from the clip's first frame.
class FrameSampler
{
public:
    // One moment offered for sampling.
    struct Candidate
    {
        double time = 0;
        // Why the moment matters, for the frame's caption; may be empty.
        QString reason;
        // A lower number is more important.
        qint64 priority = 0;

        bool operator==(const Candidate &) const = default;
    };

    struct SceneChange
    {
        double time = 0;
        // 0 for no change up to 1 for every grey value flipped between black
        // and white.
        double score = 0;

        bool operator==(const SceneChange &) const = default;
    };

    // At most max(maxFrames, 4) moments, sorted by time, pairwise at least
    // 0.5 s apart: the mark and the second after it first, then the clip's
    // ends, recent actions, strong screen changes and the ends of typing,
    // then a look-back before the mark, and last an even spread. Pure.
    static QList<Candidate> selectFrames(const QList<InputEvent> &events,
                                         const QList<SceneChange> &sceneChanges, qint64 maxFrames,
                                         double duration, double markOffset);

    // The moments where the picture changes noticeably, in the order they
    // were found, sampling at most about sampleLimit moments (every 0.5 s at
    // the most). Never fails: undecodable moments are skipped. Runs on the
    // thread pool.
    static QFuture<QList<SceneChange>> detectSceneChanges(QString clipPath, double duration,
                                                          qint64 sampleLimit);

    // Decodes the candidates' moments scaled to fit maxWidth × maxWidth,
    // writes them as JPEG files into folder (created when missing and
    // emptied first) and returns them sorted by time. folder is reached from
    // root (its parent when empty) without following a link. Fails with
    // FileError when the folder cannot be created or is a link. Runs on the
    // thread pool and calls progress there.
    static QFuture<QList<SampledFrame>> extractFrames(QString clipPath, QList<Candidate> candidates,
                                                      qint64 maxWidth, QString folder,
                                                      ProgressCallback progress, QString root = {});

    // The scan's sample times: 0.5 s and then every max(duration /
    // sampleLimit, 0.5) s below the duration; none for a clip of 2 s or less.
    static QList<double> sceneSampleTimes(double duration, qint64 sampleLimit);
    // The scan's grey thumbnail of a frame: 32 × 20 bytes, row by row.
    static QByteArray thumbnail(const QImage &frame);
    // Mean absolute difference of two thumbnails as a fraction of 255.
    static double thumbnailDifference(const QByteArray &current, const QByteArray &previous);
    // "frame-005_01m12s3.jpg" for the fifth frame, at 72.35 s.
    static QString frameFileName(qint64 number, double time);

    FrameSampler() = delete;
};

} // namespace tollix
