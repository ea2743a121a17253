#include "VideoTestSupport.h"

#include "capture/ExportedClip.h"
#include "capture/RecorderError.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaError.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <thread>

using namespace tollix;
using tollix::test::record;
using tollix::test::RecordingPlan;
using tollix::test::VideoProbe;

namespace {

ExportedClip::SegmentMapEntry entry(double startHost, double offset, double duration)
{
    return {startHost, offset, duration};
}

class ClipExport : public ::testing::Test
{
protected:
    RecordingPlan plan(double startHost, double seconds, QSize size = {320, 240},
                       QColor colour = Qt::darkCyan) const
    {
        RecordingPlan result;
        result.directory = buffer.path();
        result.startHost = startHost;
        result.seconds = seconds;
        result.size = size;
        result.colour = colour;
        return result;
    }

    QString output(const QString &name = QStringLiteral("capture.mp4")) const
    {
        return captureFolder.filePath(name);
    }

    QTemporaryDir buffer;
    QTemporaryDir captureFolder;
    std::shared_ptr<SegmentStore> store = std::make_shared<SegmentStore>();
};

template<class Error> Error failureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const Error &error) {
        return error;
    }
    ADD_FAILURE() << "no error of the expected type";
    throw std::runtime_error("no error");
}

// What a coroutine that awaits future catches as Error, the way the
// application waits for its exports; none when it finishes without one.
template<class Error, class T> QCoro::Task<std::optional<Error>> caughtByAwaiting(QFuture<T> future)
{
    try {
        co_await future;
    } catch (const Error &error) {
        co_return error;
    }
    co_return std::nullopt;
}

template<class Error, class T> std::optional<Error> awaitedFailure(QFuture<T> future)
{
    return QCoro::waitFor(caughtByAwaiting<Error>(std::move(future)));
}

} // namespace

TEST(ExportedClipTime, MapsHostTimeThroughGaps)
{
    ExportedClip one;
    one.durationSeconds = 10;
    one.map = {entry(100, 0, 10)};
    ExportedClip gapped;
    gapped.durationSeconds = 10;
    gapped.map = {entry(100, 0, 5), entry(110, 5, 5)};
    struct Case
    {
        const ExportedClip *clip;
        double host;
        double expected;
    };
    const Case cases[] = {
        {&one, 99, 0},     {&one, 100, 0},    {&one, 104.5, 4.5},
        {&one, 112, 10},   {&gapped, 107, 5}, // the gap maps to the cut
        {&gapped, 110, 5}, {&gapped, 112, 7}, {&gapped, 130, 10},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(c.clip->clipTime(c.host), c.expected) << c.host;
    EXPECT_EQ(ExportedClip().clipTime(50), 0);
}

TEST(ExportedClipLayout, TheSizeOnScreenLongestWinsAndOthersAreFittedAndCentred)
{
    // 50 s at 1920x1080, then 10 s at 1280x720.
    const QList<ExportedClip::Placement> placements = {{0, QSizeF(1920, 1080)},
                                                       {50, QSizeF(1280, 720)}};
    EXPECT_EQ(ExportedClip::dominantSize(placements, 60), QSizeF(1920, 1080));
    // Spans add up per size; fractions fall into the group of their whole
    // pixels, which keeps the size of the placement that opened it.
    const QList<ExportedClip::Placement> mixed = {
        {0, QSizeF(640.4, 360)}, {4, QSizeF(800, 600)}, {10, QSizeF(640, 360)}};
    EXPECT_EQ(ExportedClip::dominantSize(mixed, 13), QSizeF(640.4, 360));
    EXPECT_EQ(ExportedClip::dominantSize(mixed, 10.5), QSizeF(800, 600));

    struct Case
    {
        QSizeF render;
        QSizeF size;
        QTransform expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {1280, 720}, QTransform(1.5, 0, 0, 1.5, 0, 0)},
        {{1920, 1080}, {1000, 1000}, QTransform(1.08, 0, 0, 1.08, 420, 0)},
        {{320, 240}, {160, 100}, QTransform(2, 0, 0, 2, 0, 20)},
        {{320, 240}, {0, 100}, QTransform()},
    };
    for (const Case &c : cases) {
        const QTransform t = ExportedClip::fitTransform(c.render, c.size);
        EXPECT_NEAR(t.m11(), c.expected.m11(), 1e-9);
        EXPECT_NEAR(t.m22(), c.expected.m22(), 1e-9);
        EXPECT_EQ(t.m12(), 0);
        EXPECT_EQ(t.m21(), 0);
        EXPECT_NEAR(t.dx(), c.expected.dx(), 1e-9);
        EXPECT_NEAR(t.dy(), c.expected.dy(), 1e-9);
    }
}

TEST_F(ClipExport, SegmentsOfOneSizeAreCopiedBackToBack)
{
    // Two segments of about 1 s, a 5-second pause, then one more.
    RecordingPlan first = plan(1000, 2.0);
    first.segmentSeconds = 1.0;
    record(first, store);
    record(plan(1007, 0.5), store);
    const QList<SegmentInfo> segments = store->segments(1000.5, 1008);
    ASSERT_EQ(segments.size(), 3);

    const ExportedClip clip = ExportedClip::exportClip(segments, output()).result();

    EXPECT_EQ(clip.url, output());
    EXPECT_EQ(clip.width, 320);
    EXPECT_EQ(clip.height, 240);
    EXPECT_DOUBLE_EQ(clip.startHost, 1000);
    // Each segment lasts from its first frame to one frame after its last.
    ASSERT_EQ(clip.map.size(), 3);
    EXPECT_DOUBLE_EQ(clip.map[0].startHost, 1000);
    EXPECT_NEAR(clip.map[0].duration, 1.1, 1e-6);
    EXPECT_NEAR(clip.map[1].compositionOffset, 1.1, 1e-6);
    EXPECT_DOUBLE_EQ(clip.map[2].startHost, 1007);
    EXPECT_NEAR(clip.map[2].compositionOffset, 2.1, 1e-6);
    EXPECT_NEAR(clip.durationSeconds, 2.7, 1e-6);
    // The pause is left out: the last frame before it and the first after it
    // are neighbours in the clip.
    EXPECT_NEAR(clip.clipTime(1002.0), 2.0, 1e-6);
    EXPECT_NEAR(clip.clipTime(1004.0), 2.1, 1e-6);
    EXPECT_NEAR(clip.clipTime(1007.25), 2.35, 1e-6);

    const VideoProbe probe = VideoProbe::of(output());
    ASSERT_TRUE(probe.readable);
    EXPECT_EQ(probe.codecName, QStringLiteral("h264"));
    EXPECT_EQ(probe.profile, QStringLiteral("High"));
    EXPECT_EQ(QSize(probe.width, probe.height), QSize(320, 240));
    EXPECT_NEAR(probe.duration, clip.durationSeconds, 0.01);
    // Copied, not re-encoded: exactly the frames of the segments.
    qint64 frames = 0;
    for (const SegmentInfo &segment : segments)
        frames += segment.frameCount;
    EXPECT_EQ(probe.packets, frames);
    EXPECT_TRUE(VideoProbe::decodesCleanly(output()));
}

TEST_F(ClipExport, MixedSizesAreReencodedAtTheDominantSize)
{
    record(plan(10, 2.0, {320, 240}, Qt::blue), store);
    // A narrower picture later on: scaled by 2 to 320x200 and centred.
    record(plan(12.5, 0.9, {160, 100}, Qt::red), store);
    const QList<SegmentInfo> segments = store->segments(0, 100);
    ASSERT_EQ(segments.size(), 2);

    const ExportedClip clip = ExportedClip::exportClip(segments, output()).result();

    EXPECT_EQ(clip.width, 320);
    EXPECT_EQ(clip.height, 240);
    EXPECT_NEAR(clip.durationSeconds, 3.1, 1e-6);
    const VideoProbe probe = VideoProbe::of(output());
    EXPECT_EQ(probe.codecName, QStringLiteral("h264"));
    EXPECT_EQ(QSize(probe.width, probe.height), QSize(320, 240));
    EXPECT_NEAR(probe.duration, 3.1, 0.01);
    // Sampled at 30 frames a second.
    EXPECT_NEAR(double(probe.packets), 3.1 * 30, 1.0);

    platform::FrameGrabber grabber(output());
    const std::optional<QImage> late = grabber.imageAt(clip.clipTime(12.9));
    ASSERT_TRUE(late);
    const QColor centre = late->pixelColor(160, 150);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.blue(), 60);
    // Bars of 20 pixels above and below.
    EXPECT_LT(late->pixelColor(160, 8).value(), 30);
    EXPECT_LT(late->pixelColor(160, 232).value(), 30);
    const std::optional<QImage> early = grabber.imageAt(clip.clipTime(11.0));
    ASSERT_TRUE(early);
    EXPECT_GT(early->pixelColor(160, 8).blue(), 200);
}

TEST_F(ClipExport, AnExistingClipIsReplaced)
{
    QFile old(output());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old clip");
    old.close();
    record(plan(0, 0.5), store);

    ExportedClip::exportClip(store->segments(0, 1), output()).waitForFinished();
    EXPECT_TRUE(VideoProbe::of(output()).readable);
}

TEST_F(ClipExport, WithoutUsableSegmentsThereAreNoFramesAndNothingIsTouched)
{
    QFile old(output());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old clip");
    old.close();

    const RecorderError empty =
        failureOf<RecorderError>([&] { ExportedClip::exportClip({}, output()).waitForFinished(); });
    EXPECT_EQ(empty.kind(), RecorderError::Kind::noFrames);
    EXPECT_EQ(empty.description(),
              QStringLiteral("No video frames were captured for this time range."));

    // A file with sound only is skipped like a segment without video.
    const QString soundOnly = buffer.filePath(QStringLiteral("seg-sound.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("anullsrc=r=8000:cl=mono"), QStringLiteral("-t"),
                  QStringLiteral("0.5"), QStringLiteral("-c:a"), QStringLiteral("aac"), soundOnly});
    ASSERT_TRUE(ffmpeg.waitForFinished(60'000));
    ASSERT_EQ(ffmpeg.exitCode(), 0);
    SegmentInfo silent;
    silent.id = QUuid::createUuid();
    silent.url = soundOnly;
    silent.startHost = 5;
    silent.endHost = 5.5;

    const RecorderError skipped = failureOf<RecorderError>(
        [&] { ExportedClip::exportClip({silent}, output()).waitForFinished(); });
    EXPECT_EQ(skipped.kind(), RecorderError::Kind::noFrames);
    QFile kept(output());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old clip"));

    // With a real segment beside it, the clip is made of that one alone.
    record(plan(0, 0.5), store);
    QList<SegmentInfo> segments = store->segments(0, 1);
    segments.append(silent);
    const ExportedClip clip = ExportedClip::exportClip(segments, output()).result();
    ASSERT_EQ(clip.map.size(), 1);
    EXPECT_DOUBLE_EQ(clip.map[0].startHost, 0);
}

TEST_F(ClipExport, AFailedExportLeavesNoClipBehind)
{
    record(plan(0, 0.5), store);
    QList<SegmentInfo> segments = store->segments(0, 1);
    SegmentInfo gone = segments.first();
    gone.url = buffer.filePath(QStringLiteral("seg-gone.mp4"));
    gone.startHost = 10;
    segments.append(gone);

    const platform::MediaError error = failureOf<platform::MediaError>(
        [&] { ExportedClip::exportClip(segments, output()).waitForFinished(); });
    EXPECT_TRUE(error.description().contains(QStringLiteral("seg-gone.mp4")));
    EXPECT_FALSE(QFile::exists(output()));
}

TEST_F(ClipExport, TrimCutsAnEvidenceClipWithoutReencoding)
{
    RecordingPlan longer = plan(0, 3.0);
    record(longer, store);
    const ExportedClip clip = ExportedClip::exportClip(store->segments(0, 10), output()).result();
    const QString evidence = output(QStringLiteral("evidence.mp4"));

    // The key frames are 2 s apart: copying starts at the one at 0 and the
    // file's edit list hides what lies before the start.
    ExportedClip::trim(clip.url, 1.2, 2.5, evidence).waitForFinished();
    const VideoProbe probe = VideoProbe::of(evidence);
    EXPECT_EQ(probe.codecName, QStringLiteral("h264"));
    EXPECT_EQ(probe.profile, QStringLiteral("High"));
    EXPECT_EQ(QSize(probe.width, probe.height), QSize(320, 240));
    EXPECT_NEAR(probe.duration, 1.3, 0.01);
    EXPECT_TRUE(VideoProbe::decodesCleanly(evidence));
    // Its first picture is frame 12 of the source (the marker moves one
    // marker width, 24 pixels, per frame).
    platform::FrameGrabber grabber(evidence);
    const std::optional<QImage> first = grabber.imageAt(0);
    ASSERT_TRUE(first);
    EXPECT_GT(first->pixelColor(12 * 24 + 12, 12).value(), 200);

    // A negative start counts as 0; a file already there is replaced.
    ExportedClip::trim(clip.url, -4, 1.25, evidence).waitForFinished();
    EXPECT_NEAR(VideoProbe::of(evidence).duration, 1.25, 0.01);
}

TEST_F(ClipExport, TrimFailuresLeaveNoFile)
{
    record(plan(0, 1.0), store);
    const ExportedClip clip = ExportedClip::exportClip(store->segments(0, 10), output()).result();
    const QString evidence = output(QStringLiteral("evidence.mp4"));

    const RecorderError empty = failureOf<RecorderError>(
        [&] { ExportedClip::trim(clip.url, 2, 2, evidence).waitForFinished(); });
    EXPECT_EQ(empty.description(), QStringLiteral("Could not save the recording: empty range"));

    // A range after the end of the clip holds no frames.
    failureOf<platform::MediaError>(
        [&] { ExportedClip::trim(clip.url, 5, 6, evidence).waitForFinished(); });
    EXPECT_FALSE(QFile::exists(evidence));
}

TEST_F(ClipExport, FailuresReachAwaitingCoroutinesAsTheirOwnType)
{
    record(plan(0, 1.0), store);
    const QList<SegmentInfo> recorded = store->segments(0, 10);
    const ExportedClip clip = ExportedClip::exportClip(recorded, output()).result();
    const QString evidence = output(QStringLiteral("evidence.mp4"));
    SegmentInfo gone = recorded.first();
    gone.url = buffer.filePath(QStringLiteral("seg-gone.mp4"));

    const std::optional<RecorderError> noFrames = awaitedFailure<RecorderError>(
        ExportedClip::exportClip({}, output(QStringLiteral("none.mp4"))));
    ASSERT_TRUE(noFrames);
    EXPECT_EQ(noFrames->kind(), RecorderError::Kind::noFrames);
    const std::optional<platform::MediaError> unreadable = awaitedFailure<platform::MediaError>(
        ExportedClip::exportClip({gone}, output(QStringLiteral("gone.mp4"))));
    ASSERT_TRUE(unreadable);
    EXPECT_TRUE(unreadable->description().contains(QStringLiteral("seg-gone.mp4")));

    // A trim has no result: its failure comes through the wait alone.
    const std::optional<RecorderError> empty =
        awaitedFailure<RecorderError>(ExportedClip::trim(clip.url, 2, 2, evidence));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->kind(), RecorderError::Kind::exportFailed);
    EXPECT_TRUE(awaitedFailure<platform::MediaError>(ExportedClip::trim(clip.url, 5, 6, evidence)));
    EXPECT_FALSE(awaitedFailure<RecorderError>(ExportedClip::trim(clip.url, 0, 0.5, evidence)));
}

TEST_F(ClipExport, OneFailedExportGivesEveryWaitingThreadTheSameError)
{
    // Every waiter is handed the one stored error; its text is made on
    // first use, by whichever thread asks first.
    QFuture<ExportedClip> failed = ExportedClip::exportClip({}, output());
    constexpr int waiters = 4;
    std::array<QString, waiters> texts;
    std::vector<std::thread> threads;
    for (int i = 0; i < waiters; ++i)
        threads.emplace_back([&failed, &text = texts[size_t(i)]] {
            try {
                failed.waitForFinished();
            } catch (const RecorderError &error) {
                text = QString::fromUtf8(error.what());
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    for (const QString &text : texts)
        EXPECT_EQ(text, QStringLiteral("No video frames were captured for this time range."));
}

TEST(ExportedClipJpeg, EncodesAndRefusesEmptyImages)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const std::optional<QByteArray> data = ExportedClip::jpegData(image, 0.8);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage::fromData(*data, "JPEG").size(), QSize(64, 48));
    // A lower factor gives a smaller file.
    QImage noisy(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            noisy.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256));
    EXPECT_LT(ExportedClip::jpegData(noisy, 0.2)->size(),
              ExportedClip::jpegData(noisy, 0.9)->size());
    EXPECT_FALSE(ExportedClip::jpegData(QImage(), 0.8));
}
