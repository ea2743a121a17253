// Frame sampling for an analysis: the scene-change scan of a 3-minute
// 1920x1080 clip, the choice of 48 moments and their extraction as JPEG
// frames of at most 1280 pixels. The clip (a moving test pattern at 30 fps,
// a key frame every 2 seconds like the recorder's segments) is made with the
// ffmpeg command in a temporary folder first. Prints the seconds each step
// took.
//
//   ninja -C build bench_frames && build/bench/bench_frames

#include "ai/FrameSampler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace tollix;

constexpr double clipSeconds = 180;
constexpr double markOffset = 170;
constexpr qint64 frameCount = 48;
constexpr qint64 frameMaxWidth = 1280;
constexpr qint64 sceneSampleLimit = 900;

void makeClip(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=s=1920x1080:r=30:d=%1").arg(clipSeconds),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                  QStringLiteral("ultrafast"), QStringLiteral("-g"), QStringLiteral("60"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        std::exit(1);
    }
}

double secondsOf(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString clip = folder.filePath(QStringLiteral("clip.mp4"));

    QElapsedTimer timer;
    timer.start();
    makeClip(clip);
    std::printf("making the clip (ffmpeg):     %7.2f s\n", secondsOf(timer));

    timer.restart();
    const QList<FrameSampler::SceneChange> changes =
        FrameSampler::detectSceneChanges(clip, clipSeconds, sceneSampleLimit).result();
    std::printf("scene-change scan:            %7.2f s  (%lld changes)\n", secondsOf(timer),
                qint64(changes.size()));

    timer.restart();
    const QList<FrameSampler::Candidate> moments =
        FrameSampler::selectFrames({}, changes, frameCount, clipSeconds, markOffset);
    std::printf("frame selection:              %7.4f s  (%lld moments)\n", secondsOf(timer),
                qint64(moments.size()));

    timer.restart();
    const QList<SampledFrame> frames =
        FrameSampler::extractFrames(clip, moments, frameMaxWidth,
                                    folder.filePath(QStringLiteral("frames")), {})
            .result();
    std::printf("extraction at %lld px:        %7.2f s  (%lld frames)\n", frameMaxWidth,
                secondsOf(timer), qint64(frames.size()));
    return frames.isEmpty() ? 1 : 0;
}
