#include "VideoTestSupport.h"

#include "capture/SegmentWriter.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;
using tollix::platform::LogLevel;
using tollix::platform::VideoFileWriter;
using tollix::test::LogCapture;
using tollix::test::syntheticFrame;
using tollix::test::VideoProbe;

namespace {

const QSize frameSize{320, 240};

class SegmentWriterTest : public ::testing::Test
{
protected:
    SegmentWriter::Settings settings(double segmentSeconds = 1.0) const
    {
        SegmentWriter::Settings result;
        result.directory = directory.path();
        result.segmentSeconds = segmentSeconds;
        result.fps = 10;
        result.bitrate = SegmentWriter::recommendedBitrate(320, 240, 10);
        return result;
    }

    QStringList filesOnDisk() const
    {
        return QDir(directory.path()).entryList(QDir::Files, QDir::Name);
    }

    QList<SegmentInfo> filed() const { return store->segments(-1e9, 1e9); }

    QTemporaryDir directory;
    std::shared_ptr<SegmentStore> store = std::make_shared<SegmentStore>();
};

// An encoder that does what a test tells it to, for the failures that a
// real encoder does not produce on demand.
struct ScriptedEncoder
{
    bool startFails = false;
    bool busy = false;
    bool appendFails = false;
    VideoFileWriter::Status statusAfterStart = VideoFileWriter::Status::Writing;
    int opened = 0;
};

class ScriptedWriter : public VideoFileWriter
{
public:
    explicit ScriptedWriter(ScriptedEncoder &script) : m_script(script) {}

    bool startWriting(double) override
    {
        if (m_script.startFails) {
            m_status = Status::Failed;
            return false;
        }
        m_status = m_script.statusAfterStart;
        return true;
    }
    Status status() const override { return m_status; }
    QString errorText() const override { return {}; }
    bool isReadyForMoreMediaData() const override { return !m_script.busy; }
    bool append(const QImage &, double, const QRegion &) override { return !m_script.appendFails; }
    bool finishWriting(std::optional<double>) override
    {
        m_status = Status::Completed;
        return true;
    }
    void cancelWriting() override { m_status = Status::Cancelled; }
    int encodedWidth() const override { return 320; }
    int encodedHeight() const override { return 240; }

private:
    ScriptedEncoder &m_script;
    Status m_status = Status::Unknown;
};

SegmentWriter::EncoderFactory scripted(ScriptedEncoder &script)
{
    return [&script](const QString &, const platform::VideoEncoderSettings &) {
        ++script.opened;
        return std::make_unique<ScriptedWriter>(script);
    };
}

} // namespace

TEST_F(SegmentWriterTest, FramesRollIntoFinishedH264Segments)
{
    SegmentWriter writer(settings(1.0), store, test::everyFrame());
    // 3.5 seconds at 10 fps from host time 1000.
    for (int i = 0; i <= 35; ++i)
        writer.append(syntheticFrame(frameSize, Qt::darkCyan, i), 1000.0 + i / 10.0);
    // The frame that reaches the length closes its segment; three are filed,
    // the fourth is still open.
    ASSERT_EQ(filed().size(), 3);
    bool completed = false;
    writer.finalize([&] { completed = true; });
    EXPECT_TRUE(completed);

    const QList<SegmentInfo> segments = filed();
    ASSERT_EQ(segments.size(), 4);
    struct Expected
    {
        double start;
        double end;
        qint64 frames;
    };
    const Expected expected[] = {
        {1000.0, 1001.0, 11}, {1001.1, 1002.1, 11}, {1002.2, 1003.2, 11}, {1003.3, 1003.5, 3}};
    for (int i = 0; i < 4; ++i) {
        const SegmentInfo &segment = segments[i];
        SCOPED_TRACE(i);
        EXPECT_NEAR(segment.startHost, expected[i].start, 1e-9);
        EXPECT_NEAR(segment.endHost, expected[i].end, 1e-9);
        EXPECT_EQ(segment.frameCount, expected[i].frames);
        EXPECT_EQ(segment.width, 320);
        EXPECT_EQ(segment.height, 240);
        EXPECT_TRUE(
            QFileInfo(segment.url)
                .fileName()
                .contains(QRegularExpression(QStringLiteral(
                    "^seg-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.mp4$"))))
            << segment.url.toStdString();

        const VideoProbe probe = VideoProbe::of(segment.url);
        ASSERT_TRUE(probe.readable);
        EXPECT_EQ(probe.codecName, QStringLiteral("h264"));
        EXPECT_EQ(probe.profile, QStringLiteral("High"));
        EXPECT_EQ(probe.width, 320);
        EXPECT_EQ(probe.height, 240);
        EXPECT_EQ(probe.packets, expected[i].frames);
        // Media time 0 is the first frame; the last frame lasts one interval.
        EXPECT_NEAR(probe.duration, expected[i].end - expected[i].start + 0.1, 0.002);
    }
    EXPECT_EQ(filesOnDisk().size(), 4);
    EXPECT_NEAR(writer.lastAppendHost(), 1003.5, 1e-9);
}

// Segments follow each other through one encoder, yet each file starts with
// a key frame of its own and shows its own first picture when decoded alone.
TEST_F(SegmentWriterTest, ConsecutiveSegmentsShareOneEncoderAndEachDecodesFromItsFirstFrame)
{
    int encodersMade = 0;
    const SegmentWriter::EncoderFactory counted =
        [&, factory = test::everyFrame()](const QString &path,
                                          const platform::VideoEncoderSettings &encoder) {
            ++encodersMade;
            return factory(path, encoder);
        };
    const QColor colours[] = {Qt::darkRed, Qt::darkGreen, Qt::darkBlue};
    SegmentWriter writer(settings(1.0), store, counted);
    // Three segments of 11 frames; each segment's frames are of its colour.
    for (int i = 0; i < 33; ++i)
        writer.append(syntheticFrame(frameSize, colours[i / 11], i), 50.0 + i / 10.0);
    writer.finalize();
    EXPECT_EQ(encodersMade, 1);

    const QList<SegmentInfo> segments = filed();
    ASSERT_EQ(segments.size(), 3);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const QString &url = segments[index].url;
        const QList<bool> keys = test::keyFrames(url);
        ASSERT_EQ(keys.size(), 11);
        EXPECT_TRUE(keys.first());
        EXPECT_TRUE(VideoProbe::decodesCleanly(url));
        const QList<QImage> frames = test::decodeFrames(url, QRect(QPoint(0, 0), frameSize));
        ASSERT_EQ(frames.size(), 11);
        const QColor first = frames.first().pixelColor(160, 200);
        const QColor expected = colours[index];
        EXPECT_NEAR(first.red(), expected.red(), 24) << first.name().toStdString();
        EXPECT_NEAR(first.green(), expected.green(), 24) << first.name().toStdString();
        EXPECT_NEAR(first.blue(), expected.blue(), 24) << first.name().toStdString();
        // Media time 0 of each file is its first frame.
        EXPECT_NEAR(VideoProbe::of(url).duration, 1.1, 0.002);
    }

    // A recording that ends lets the encoder go; the next one makes its own.
    writer.releaseEncoder();
    writer.append(syntheticFrame(frameSize, Qt::gray), 60.0);
    writer.finalize();
    EXPECT_EQ(encodersMade, 2);
    EXPECT_TRUE(test::keyFrames(filed().last().url).value(0));
}

TEST_F(SegmentWriterTest, ASizeChangeStartsANewSegmentAtTheNewSize)
{
    LogCapture log;
    SegmentWriter writer(settings(10.0), store, test::everyFrame());
    for (int i = 0; i < 5; ++i)
        writer.append(syntheticFrame(frameSize, Qt::red, i), 10.0 + i / 10.0);
    for (int i = 5; i < 10; ++i)
        writer.append(syntheticFrame({160, 120}, Qt::blue, i), 10.0 + i / 10.0);
    writer.finalize();

    EXPECT_TRUE(
        log.contains(LogLevel::Info, QStringLiteral("capture"),
                     QStringLiteral("Frame size changed (320x240 → 160x120); rotating segment")));
    const QList<SegmentInfo> segments = filed();
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(QSize(segments[0].width, segments[0].height), frameSize);
    EXPECT_EQ(QSize(segments[1].width, segments[1].height), QSize(160, 120));
    EXPECT_EQ(segments[0].frameCount, 5);
    EXPECT_NEAR(segments[1].startHost, 10.5, 1e-9);
    const VideoProbe second = VideoProbe::of(segments[1].url);
    EXPECT_EQ(QSize(second.width, second.height), QSize(160, 120));
}

TEST_F(SegmentWriterTest, OddSizesAreEncodedAtTheNextEvenSizeBelow)
{
    // H.264 in 4:2:0 needs even sides: the last column or row is cut, and a
    // side of one pixel is stretched to two.
    struct Case
    {
        QSize frame;
        QSize encoded;
    };
    const Case cases[] = {{{161, 121}, {160, 120}}, {{1, 1}, {2, 2}}};
    for (const Case &c : cases) {
        SegmentWriter writer(settings(10.0), store, test::everyFrame());
        writer.append(syntheticFrame(c.frame, Qt::gray), 1.0);
        writer.append(syntheticFrame(c.frame, Qt::gray), 1.1);
        writer.finalize();
        const SegmentInfo segment = filed().last();
        EXPECT_EQ(QSize(segment.width, segment.height), c.encoded);
        const VideoProbe probe = VideoProbe::of(segment.url);
        EXPECT_EQ(QSize(probe.width, probe.height), c.encoded);
        EXPECT_EQ(probe.packets, 2);
    }
}

TEST_F(SegmentWriterTest, RepeatsStillFramesOnTheHeartbeat)
{
    SegmentWriter writer(settings(10.0), store, test::everyFrame());
    const QImage frame = syntheticFrame(frameSize, Qt::green);

    // A new writer has nothing to repeat, even with a frozen frame set.
    writer.setFrozenFrame(frame);
    writer.reappendLastFrame(5.0);
    writer.setFrozenFrame(std::nullopt);
    EXPECT_FALSE(writer.lastPixelBuffer());

    writer.append(frame, 1.0);
    // Frames that are not later than the last one are dropped.
    writer.append(frame, 1.0);
    writer.append(frame, 0.5);
    writer.reappendLastFrame(1.9); // less than a second since the last frame
    writer.reappendLastFrame(2.0); // a second: the last frame again
    EXPECT_DOUBLE_EQ(writer.lastAppendHost(), 2.0);

    // Frozen: 0.4 s is enough, and the frozen copy is what is written.
    writer.setFrozenFrame(SegmentWriter::copyPixelBuffer(syntheticFrame(frameSize, Qt::black)));
    writer.reappendLastFrame(2.3); // too early
    writer.reappendLastFrame(2.5);
    writer.reappendLastFrame(3.0);
    EXPECT_DOUBLE_EQ(writer.lastAppendHost(), 3.0);
    EXPECT_EQ(writer.lastPixelBuffer()->pixelColor(100, 100), QColor(Qt::black));

    writer.finalize();
    ASSERT_EQ(filed().size(), 1);
    EXPECT_EQ(filed().first().frameCount, 4);
    EXPECT_DOUBLE_EQ(filed().first().endHost, 3.0);
    EXPECT_EQ(VideoProbe::of(filed().first().url).packets, 4);
}

TEST_F(SegmentWriterTest, HostTimesFollowThePresentationTimeOffset)
{
    SegmentWriter writer(settings(10.0), store, test::everyFrame());
    writer.setPtsOffset(100.0);
    const QImage frame = syntheticFrame(frameSize, Qt::yellow);
    writer.append(frame, 1.0);
    EXPECT_DOUBLE_EQ(writer.lastAppendHost(), 101.0);
    // The heartbeat speaks host time; the frame goes in at host - offset.
    writer.reappendLastFrame(102.5);
    EXPECT_DOUBLE_EQ(writer.lastAppendHost(), 102.5);

    // A single-frame segment ends where it starts.
    writer.finalize();
    writer.append(frame, 5.0);
    writer.finalize();
    const QList<SegmentInfo> segments = filed();
    ASSERT_EQ(segments.size(), 2);
    EXPECT_DOUBLE_EQ(segments[0].startHost, 101.0);
    EXPECT_DOUBLE_EQ(segments[0].endHost, 102.5);
    EXPECT_DOUBLE_EQ(segments[1].startHost, 105.0);
    EXPECT_DOUBLE_EQ(segments[1].endHost, 105.0);
}

TEST_F(SegmentWriterTest, FinalizeWithoutFramesFilesNothingAndCallsBackAtOnce)
{
    SegmentWriter writer(settings(), store, test::everyFrame());
    int calls = 0;
    writer.finalize([&] { ++calls; });
    EXPECT_EQ(calls, 1);

    // An empty frame is ignored: no segment is opened.
    writer.append(QImage(), 1.0);
    writer.finalize([&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(filed().isEmpty());
    EXPECT_TRUE(filesOnDisk().isEmpty());
}

// The recording is told at once when its segments stop reaching the disk,
// once however many frames fail, and again when one is filed.
TEST_F(SegmentWriterTest, AFileThatCannotBeWrittenIsDroppedAndTheNextFrameTriesAgain)
{
    LogCapture log;
    SegmentWriter::Settings unwritable = settings();
    unwritable.directory = directory.filePath(QStringLiteral("missing"));
    SegmentWriter writer(unwritable, store, test::everyFrame());
    QList<std::optional<QString>> told;
    writer.setWriteHealthHandler(
        [&](const std::optional<QString> &failure) { told.append(failure); });
    writer.append(syntheticFrame(frameSize, Qt::red), 1.0);
    writer.append(syntheticFrame(frameSize, Qt::red), 1.05);
    EXPECT_TRUE(log.contains(LogLevel::Error, QStringLiteral("capture"),
                             QRegularExpression(QStringLiteral("^startWriting failed: "))));
    EXPECT_FALSE(writer.lastPixelBuffer());
    ASSERT_EQ(told.size(), 1);
    ASSERT_TRUE(told.first());
    EXPECT_FALSE(told.first()->isEmpty());
    EXPECT_TRUE(writer.isFailing());

    ASSERT_TRUE(QDir(directory.path()).mkdir(QStringLiteral("missing")));
    writer.append(syntheticFrame(frameSize, Qt::red), 1.1);
    writer.finalize();
    ASSERT_EQ(filed().size(), 1);
    EXPECT_DOUBLE_EQ(filed().first().startHost, 1.1);
    EXPECT_EQ(told, (QList<std::optional<QString>>{told.first(), std::nullopt}));
    EXPECT_FALSE(writer.isFailing());
}

TEST_F(SegmentWriterTest, DropsFramesWhileTheEncoderIsBusyAndLogsEveryFiftieth)
{
    LogCapture log;
    ScriptedEncoder script;
    SegmentWriter writer(settings(1000.0), store, scripted(script));
    writer.append(syntheticFrame(frameSize, Qt::red), 0.0);
    script.busy = true;
    for (int i = 1; i <= 101; ++i)
        writer.append(syntheticFrame(frameSize, Qt::red), i / 100.0);
    EXPECT_EQ(writer.droppedFrames(), 101);

    qsizetype busyLines = 0;
    for (const auto &entry : log.entries())
        busyLines += entry.message.startsWith(QStringLiteral("Encoder busy"));
    EXPECT_EQ(busyLines, 3);
    for (const char *count : {"1", "51", "101"})
        EXPECT_TRUE(log.contains(
            LogLevel::Error, QStringLiteral("capture"),
            QStringLiteral("Encoder busy; dropped %1 frames so far").arg(QLatin1String(count))));
    // Dropped frames still close a segment that reaches its length.
    EXPECT_TRUE(filed().isEmpty());
    writer.append(syntheticFrame(frameSize, Qt::red), 1000.0);
    ASSERT_EQ(filed().size(), 1);
    EXPECT_EQ(filed().first().frameCount, 1);
}

// The live encoder keeps only the newest frame waiting: frames handed over
// faster than it encodes give way, and every one that gave way is counted as
// dropped rather than as a frame of the segment.
TEST_F(SegmentWriterTest, LiveFramesTheEncoderDidNotReachAreReplacedAndCountedAsDropped)
{
    // Noise at full size: far slower to encode than to hand over.
    QList<QImage> noise;
    QRandomGenerator random(7);
    for (int index = 0; index < 2; ++index) {
        QImage frame(1920, 1080, QImage::Format_RGB32);
        for (int row = 0; row < frame.height(); ++row) {
            auto *line = reinterpret_cast<quint32 *>(frame.scanLine(row));
            random.fillRange(line, frame.width());
        }
        noise.append(frame);
    }
    SegmentWriter writer(settings(100.0), store);
    constexpr int appended = 30;
    for (int i = 0; i < appended; ++i)
        writer.append(noise[i % 2], 1.0 + i / 30.0);
    writer.finalize();

    ASSERT_EQ(filed().size(), 1);
    const SegmentInfo segment = filed().first();
    const qint64 written = VideoProbe::of(segment.url).packets;
    EXPECT_EQ(segment.frameCount, written);
    EXPECT_EQ(writer.droppedFrames(), appended - (written - writer.repeatedFrames()));
    EXPECT_GT(writer.droppedFrames(), 0);
    // Every frame written decodes.
    EXPECT_EQ(test::keyFrames(segment.url).size(), written);
}

// Recorded frames keep the recording's frame rate: where a few ticks are missing
// between two frames, the earlier picture is repeated at each of them, while
// a longer pause is still footage and stays one frame.
TEST_F(SegmentWriterTest, ShortGapsBetweenRecordedFramesAreFilledWithTheEarlierPicture)
{
    struct Step
    {
        int tick;
        QColor colour;
    };
    const QList<Step> steps = {
        {0, Qt::red}, {1, Qt::red}, {4, Qt::green}, {20, Qt::blue}, {21, Qt::blue}};
    SegmentWriter::Settings live = settings(100.0);
    live.fps = 30;
    // The encoder takes every frame here, so that none gives way to the next.
    SegmentWriter writer(live, store, test::everyFrame());
    for (const Step &step : steps)
        writer.append(syntheticFrame(frameSize, step.colour), 1.0 + step.tick / 30.0);
    writer.finalize();
    ASSERT_EQ(filed().size(), 1);
    const SegmentInfo segment = filed().first();
    const QList<double> times = test::packetTimes(segment.url);
    const QList<int> expectedTicks = {0, 1, 2, 3, 4, 20, 21};
    ASSERT_EQ(times.size(), expectedTicks.size());
    for (qsizetype index = 0; index < times.size(); ++index)
        EXPECT_NEAR(times[index], expectedTicks[index] / 30.0, 0.002) << index;
    EXPECT_EQ(writer.repeatedFrames(), 2);
    EXPECT_EQ(segment.frameCount, expectedTicks.size());

    const QList<QImage> frames =
        test::decodeFrames(segment.url, QRect(QPoint(0, 0), frameSize), true);
    ASSERT_EQ(frames.size(), expectedTicks.size());
    const QList<QColor> colours = {Qt::red,   Qt::red,  Qt::red, Qt::red,
                                   Qt::green, Qt::blue, Qt::blue};
    for (qsizetype index = 0; index < frames.size(); ++index) {
        const QColor shown = frames[index].pixelColor(frameSize.width() / 2, 20);
        const QColor expected = colours[index];
        EXPECT_LE(std::abs(shown.red() - expected.red()) +
                      std::abs(shown.green() - expected.green()) +
                      std::abs(shown.blue() - expected.blue()),
                  60)
            << index << " " << shown.name().toStdString();
    }
}

TEST_F(SegmentWriterTest, AWriterThatStoppedWritingLosesItsSegment)
{
    LogCapture log;
    ScriptedEncoder script;
    script.statusAfterStart = VideoFileWriter::Status::Failed;
    SegmentWriter writer(settings(), store, scripted(script));
    writer.append(syntheticFrame(frameSize, Qt::red), 0.0);
    EXPECT_TRUE(log.contains(LogLevel::Error, QStringLiteral("capture"),
                             QStringLiteral("Writer not writing (status 3): -")));

    // The next frame opens a new segment; a refused frame is logged and
    // leaves the segment without frames, which is then not filed.
    script.statusAfterStart = VideoFileWriter::Status::Writing;
    script.appendFails = true;
    writer.append(syntheticFrame(frameSize, Qt::red), 0.1);
    EXPECT_TRUE(log.contains(LogLevel::Error, QStringLiteral("capture"),
                             QStringLiteral("append failed: unknown")));
    writer.finalize();
    EXPECT_EQ(script.opened, 2);
    EXPECT_TRUE(filed().isEmpty());
}

TEST(SegmentWriter, SettingsThatCannotWorkFallBackToDefaults)
{
    auto store = std::make_shared<SegmentStore>();
    for (double seconds : {0.0, -5.0, std::nan("")}) {
        SegmentWriter writer({QStringLiteral("/tmp"), seconds, -1, 0}, store);
        EXPECT_EQ(writer.settings().segmentSeconds, 10.0);
        EXPECT_EQ(writer.settings().fps, 10);
    }
    SegmentWriter kept({QStringLiteral("/tmp"), 2.5, 30, 0}, store);
    EXPECT_EQ(kept.settings().segmentSeconds, 2.5);
    EXPECT_EQ(kept.settings().fps, 30);
}

TEST(SegmentWriter, RecommendedBitrate)
{
    struct Case
    {
        qint64 width, height, fps, expected;
    };
    const Case cases[] = {
        {1920, 1080, 10, 1'658'880},
        {1280, 720, 10, 1'000'000},  // 737,280 is below the floor
        {1250, 1000, 10, 1'000'000}, // exactly at the floor
        {3840, 2160, 30, 12'000'000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SegmentWriter::recommendedBitrate(c.width, c.height, c.fps), c.expected)
            << c.width << "x" << c.height << "@" << c.fps;
}

TEST(SegmentWriter, CopyPixelBufferOwnsItsPixels)
{
    QImage source(4, 2, QImage::Format_RGB32);
    source.fill(Qt::red);
    // A frame that wraps a buffer the screen layer will overwrite.
    QImage wrapped(source.constBits(), 4, 2, source.bytesPerLine(), QImage::Format_RGB32);
    const std::optional<QImage> copy = SegmentWriter::copyPixelBuffer(wrapped);
    ASSERT_TRUE(copy);
    source.fill(Qt::blue);
    EXPECT_EQ(copy->pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(copy->size(), QSize(4, 2));
    EXPECT_FALSE(SegmentWriter::copyPixelBuffer(QImage()));
}
