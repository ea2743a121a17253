#include "capture/ScreenRecorder.h"
#include "capture/AvailableContent.h"

#include "ScreenTest.h"
#include "TestWindowProcess.h"
#include "VideoTestSupport.h"
#include "platform/clock/HostClock.h"
#include "platform/queue/SerialQueue.h"
#include "platform/screen/FrameStream.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <thread>

namespace tollix {
namespace {

using platform::LogLevel;
using std::chrono::seconds;

TEST(ScreenRecorderTest, ScalesTheSourceToAnEvenOutputWithinTheMaximumDimension)
{
    struct Case
    {
        double width, height, scale;
        qint64 maxDimension;
        QSize expected;
    };
    const QList<Case> cases = {
        {1512, 982, 2, 1920, {1920, 1246}},
        {1440, 900, 2, 1920, {1920, 1200}},
        {1920, 1080, 1, 1920, {1920, 1080}},
        {801, 601, 1, 1920, {800, 600}},
        {3840, 2160, 1, 10000, {3840, 2160}},
        {0, 0, 1, 1920, {2, 2}},
        {NAN, 300, 1, 1920, {2, 300}},
        // Far thinner than wide: the short side stays an encodable 2.
        {20000, 3, 1, 1920, {1920, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScreenRecorder::scaledOutputSize(c.width, c.height, c.scale, c.maxDimension),
                  c.expected)
            << c.width << " x " << c.height << " at " << c.scale;
}

TEST(ScreenRecorderTest, NonPositiveRatesSizesAndLengthsFallBackToTheirDefaults)
{
    struct Case
    {
        qint64 fps, maxDimension;
        double segmentSeconds;
        qint64 expectedFps, expectedMaxDimension;
        double expectedSegmentSeconds;
    };
    const QList<Case> cases = {
        {30, 1280, 5, 30, 1280, 5},
        {0, 0, 0, 10, 1920, 10},
        {-4, -1, -10, 10, 1920, 10},
        {1, 10000, NAN, 1, 10000, 10},
    };
    for (const Case &c : cases) {
        ScreenRecorder::Options options;
        options.fps = c.fps;
        options.maxDimension = c.maxDimension;
        options.segmentSeconds = c.segmentSeconds;
        const ScreenRecorder recorder(QStringLiteral("/nonexistent"), options);
        EXPECT_EQ(recorder.options().fps, c.expectedFps);
        EXPECT_EQ(recorder.options().maxDimension, c.expectedMaxDimension);
        EXPECT_EQ(recorder.options().segmentSeconds, c.expectedSegmentSeconds);
    }
    // Five minutes of buffer with ten-second segments keep 350 seconds.
    EXPECT_EQ(ScreenRecorder::keepSeconds(ScreenRecorder::Options()), 350.0);
}

TEST(ScreenRecorderTest, DoesNothingUntilStarted)
{
    test::LogCapture log;
    QTemporaryDir buffer;
    ScreenRecorder recorder(buffer.path(), {});

    recorder.stop();
    recorder.setFrozen(true);
    recorder.finalizeCurrentSegment();

    EXPECT_FALSE(recorder.isRunning());
    EXPECT_FALSE(recorder.isFrozen());
    EXPECT_TRUE(recorder.captureStill().isNull());
    EXPECT_TRUE(log.contains(LogLevel::Error, "capture", "Freeze ignored: no frame captured yet"));
    for (const auto &entry : log.entries())
        EXPECT_NE(entry.message, "Recording stopped");
}

// The mark finalizes the open segment from the main thread: it must not wait
// there for the encoder, only hear when the segment is filed.
TEST(ScreenRecorderTest, FinalizingWithACompletionLeavesTheWorkToTheCaptureQueue)
{
    QTemporaryDir buffer;
    ScreenRecorder recorder(buffer.path(), {});
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> done = false;
    std::thread::id ranOn;

    recorder.finalizeCurrentSegment([&] {
        ranOn = std::this_thread::get_id();
        done = true;
    });

    ASSERT_TRUE(test::waitFor([&] { return done.load(); }));
    EXPECT_NE(ranOn, caller);
}

// A stream that sends one frame once started and whose end waits until the
// test lets it go (at most a minute, noting when it had to give up).
class HeldStream final : public platform::FrameStream
{
public:
    HeldStream(platform::SerialQueue &queue, std::shared_future<void> released,
               std::atomic<bool> &gaveUp)
        : m_queue(queue), m_released(std::move(released)), m_gaveUp(gaveUp)
    {}
    ~HeldStream() override { stop(); }

    void setFrameHandler(FrameHandler handler) override { m_onFrame = std::move(handler); }
    void setStopHandler(StopHandler) override {}
    void start() override
    {
        m_running = true;
        m_queue.async([this] {
            QImage frame(64, 48, QImage::Format_RGB32);
            frame.fill(Qt::darkCyan);
            m_onFrame(frame, QRegion(frame.rect()), platform::hostTimeSeconds());
        });
    }
    void stop() override
    {
        if (!m_running.exchange(false))
            return;
        if (m_released.wait_for(std::chrono::minutes(1)) != std::future_status::ready)
            m_gaveUp = true;
    }
    bool isRunning() const override { return m_running; }
    void updateConfiguration(const platform::StreamConfiguration &) override {}

private:
    platform::SerialQueue &m_queue;
    std::shared_future<void> m_released;
    std::atomic<bool> &m_gaveUp;
    std::atomic<bool> m_running = false;
    FrameHandler m_onFrame;
};

// The stop is asked for on the main thread: the stream's end and the last
// segment's filing happen on the capture queue, and the caller hears when.
TEST(ScreenRecorderTest, AStopReturnsAtOnceAndFilesTheLastSegmentOnTheCaptureQueue)
{
    QTemporaryDir buffer;
    ScreenRecorder recorder(buffer.path(), {});
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> gaveUp = false;
    recorder.start(
        [&](platform::SerialQueue &queue, const platform::StreamConfiguration &) {
            return std::make_unique<HeldStream>(queue, released, gaveUp);
        },
        QSize(64, 48), false);
    ASSERT_TRUE(recorder.isRunning());
    // A read on the capture queue comes after the frame's job.
    ASSERT_FALSE(recorder.isFrozen());
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> stopped = false;
    std::thread::id ranOn;

    recorder.stop([&] {
        ranOn = std::this_thread::get_id();
        stopped = true;
    });
    EXPECT_FALSE(recorder.isRunning());
    EXPECT_FALSE(stopped) << "filed before the stream ended";
    release.set_value();

    ASSERT_TRUE(test::waitFor([&] { return stopped.load(); }));
    EXPECT_FALSE(gaveUp) << "the caller waited for the stream's end";
    EXPECT_NE(ranOn, caller);
    EXPECT_EQ(recorder.store()->segments(-1e12, 1e12).size(), 1);
    // A stop of a stopped recorder still answers, after what came before.
    std::atomic<bool> again = false;
    recorder.stop([&] { again = true; });
    EXPECT_TRUE(test::waitFor([&] { return again.load(); }));
}

// --- Against the X server of the test services ---

class ScreenRecorderTestOnX : public test::ScreenTest
{
protected:
    QStringList bufferFiles() const
    {
        return QDir(buffer.path()).entryList({"*.mp4"}, QDir::Files, QDir::Name);
    }

    QTemporaryDir buffer;
};

// Records the window that the key names, the way the application does:
// with its content filter and its live frame. The recorder asks for the frame
// on its own queue while it records, so the recording stops it on leaving.
struct WindowRecording
{
    WindowRecording(const QString &key, ScreenRecorder &recorder)
        : recorder(recorder), content(AvailableContent::read()), source(content.source(key))
    {
        if (!source)
            return;
        recorder.setFrameRectProvider([this]() -> std::optional<QRect> {
            heartbeats += 1;
            return content.frameRect(*source);
        });
        recorder.start(content.contentFilter(*source), true);
    }
    ~WindowRecording() { recorder.stop(); }

    WindowRecording(const WindowRecording &) = delete;
    WindowRecording &operator=(const WindowRecording &) = delete;

    ScreenRecorder &recorder;
    AvailableContent content;
    std::optional<CaptureSource> source;
    std::atomic<int> heartbeats{0};
};

bool isMp4(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(8).mid(4) == "ftyp";
}

QList<SegmentInfo> allSegments(const ScreenRecorder &recorder)
{
    return recorder.store()->segments(-1e12, 1e12);
}

TEST_F(ScreenRecorderTestOnX, StartsOnceAndReleasesAFailedStart)
{
    test::LogCapture log;
    ScreenRecorder recorder(buffer.path() + "/Buffer", {});
    platform::ContentFilter gone;
    gone.kind = platform::ContentFilter::Kind::window;
    gone.windowId = 0x3fffff0;
    gone.contentRect = QRect(0, 0, 300, 200);

    try {
        recorder.start(gone, true);
        FAIL() << "started on a missing window";
    } catch (const RecorderError &error) {
        EXPECT_EQ(error.kind(), RecorderError::Kind::writerSetup);
        EXPECT_EQ(error.description(),
                  "Recorder setup failed: The window to record is no longer open.");
    }
    EXPECT_FALSE(recorder.isRunning());
    EXPECT_TRUE(recorder.captureStill().isNull());
    EXPECT_TRUE(QDir(buffer.path() + "/Buffer").entryList(QDir::Files).isEmpty());

    test::TestWindowProcess target(
        test::windowOptions("Target", "TollixTestWindow", QRect(100, 100, 320, 240)));
    ASSERT_TRUE(target.waitUntilShown());
    WindowRecording recording("window:TollixTestWindow:Target", recorder);
    ASSERT_TRUE(recording.source);
    EXPECT_TRUE(recorder.isRunning());
    EXPECT_TRUE(log.contains(LogLevel::Info, "capture",
                             "Recording started at 320x240 @10fps, segment 10s, buffer 300s"));
    try {
        recorder.start(recording.content.contentFilter(*recording.source), true);
        FAIL() << "started twice";
    } catch (const RecorderError &error) {
        EXPECT_EQ(error.description(), "Recorder setup failed: A recording is already running");
    }
    EXPECT_TRUE(recorder.isRunning());
    EXPECT_EQ(recorder.captureStill().size(), QSize(320, 240));

    recorder.stop();
    EXPECT_FALSE(recorder.isRunning());
    EXPECT_TRUE(log.contains(LogLevel::Info, "capture", "Recording stopped"));
    ASSERT_EQ(allSegments(recorder).size(), 1);
    EXPECT_EQ(QDir(buffer.path() + "/Buffer").entryList(QDir::Files).size(), 1);
}

TEST_F(ScreenRecorderTestOnX, AClosedWindowStopsTheRecordingByItself)
{
    test::TestWindowProcess target(
        test::windowOptions("Closing", "TollixTestWindow", QRect(100, 100, 320, 240)));
    ASSERT_TRUE(target.waitUntilShown());
    test::LogCapture log;
    ScreenRecorder recorder(buffer.path(), {});
    std::optional<RecorderError> stoppedWith;
    bool runningWhenTold = true;
    recorder.setStreamStoppedHandler([&](const RecorderError &error) {
        stoppedWith = error;
        runningWhenTold = recorder.isRunning();
    });
    WindowRecording recording("window:TollixTestWindow:Closing", recorder);
    ASSERT_TRUE(recording.source);
    // Once the heartbeat has run, the first frame is in the open segment.
    ASSERT_TRUE(test::waitFor([&] { return recording.heartbeats >= 1; }));

    target.close();
    ASSERT_TRUE(test::waitFor([&] { return stoppedWith.has_value(); }));
    EXPECT_EQ(stoppedWith->description(), "Recording stopped: The recorded window was closed.");
    EXPECT_FALSE(runningWhenTold);
    EXPECT_TRUE(log.contains(LogLevel::Error, "capture",
                             "Stream stopped: The recorded window was closed."));
    // The open segment is filed, and the owner's stop has nothing left to do.
    ASSERT_TRUE(test::waitFor([&] { return allSegments(recorder).size() == 1; }));
    recorder.stop();
    EXPECT_FALSE(log.contains(LogLevel::Info, "capture", "Recording stopped"));
}

TEST_F(ScreenRecorderTestOnX, AResizedWindowContinuesInSegmentsOfItsNewSize)
{
    test::TestWindowProcess target(
        test::windowOptions("Resized", "TollixTestWindow", QRect(100, 100, 400, 300)));
    ASSERT_TRUE(target.waitUntilShown());
    ScreenRecorder recorder(buffer.path(), {});
    WindowRecording recording("window:TollixTestWindow:Resized", recorder);
    ASSERT_TRUE(recording.source);
    ASSERT_TRUE(test::waitFor([&] { return recording.heartbeats >= 1; }));
    const QString id = QString::number(target.windowId());
    auto resize = [&](int width, int height) {
        QProcess::execute("xdotool",
                          {"windowsize", id, QString::number(width), QString::number(height)});
        const int seen = recording.heartbeats;
        // Two heartbeats later the size has been looked at.
        return test::waitFor([&] { return recording.heartbeats >= seen + 2; });
    };

    ASSERT_TRUE(resize(402, 300));
    EXPECT_EQ(recorder.outputSize(), QSize(400, 300)) << "two pixels are rounding";
    ASSERT_TRUE(resize(500, 300));
    EXPECT_EQ(recorder.outputSize(), QSize(500, 300));
    ASSERT_TRUE(test::waitFor([&] { return recording.heartbeats >= 6; }));
    recorder.stop();

    QList<QSize> sizes;
    for (const SegmentInfo &segment : allSegments(recorder))
        sizes.append(QSize(int(segment.width), int(segment.height)));
    EXPECT_EQ(sizes.first(), QSize(400, 300));
    EXPECT_EQ(sizes.last(), QSize(500, 300));
    EXPECT_EQ(test::VideoProbe::of(allSegments(recorder).last().url).width, 500);
}

// A recording of about 25 seconds in 10-second segments, with a buffer so
// short that the ring keeps just the newest 5 seconds: bufferSeconds + 2 x
// segmentSeconds + 30 = -45 + 20 + 30.
TEST_F(ScreenRecorderTestOnX, RecordsAChangingWindowIntoARingOfH264Segments)
{
    auto options = test::windowOptions("Changing", "TollixTestWindow", QRect(300, 200, 320, 240));
    options.colourIntervalMs = 200;
    test::TestWindowProcess target(options);
    ASSERT_TRUE(target.waitUntilShown());
    ScreenRecorder::Options recorderOptions;
    recorderOptions.fps = 10;
    recorderOptions.segmentSeconds = 10;
    recorderOptions.bufferSeconds = -45;
    ScreenRecorder recorder(buffer.path(), recorderOptions);
    WindowRecording recording("window:TollixTestWindow:Changing", recorder);
    ASSERT_TRUE(recording.source);

    const auto limit = std::chrono::milliseconds(seconds(30));
    ASSERT_TRUE(test::waitFor([&] { return allSegments(recorder).size() >= 1; }, limit));
    const SegmentInfo first = allSegments(recorder).first();
    recorder.store()->pin({first.id});
    ASSERT_TRUE(test::waitFor([&] { return allSegments(recorder).size() >= 2; }, limit));
    const SegmentInfo second = allSegments(recorder).last();
    const int seen = recording.heartbeats;
    ASSERT_TRUE(test::waitFor([&] { return recording.heartbeats >= seen + 2; }));

    // Outside the newest five seconds, yet pinned: kept.
    EXPECT_EQ(allSegments(recorder).first(), first);
    EXPECT_TRUE(QFile::exists(first.url));
    for (const SegmentInfo &segment : {first, second}) {
        const auto probe = test::VideoProbe::of(segment.url);
        EXPECT_TRUE(isMp4(segment.url)) << segment.url.toStdString();
        EXPECT_EQ(probe.codecName, "h264");
        EXPECT_EQ(QSize(probe.width, probe.height), QSize(320, 240));
        EXPECT_NEAR(probe.duration, 10.0, 1.0);
        EXPECT_NEAR(segment.endHost - segment.startHost, 10.0, 0.5);
    }

    recorder.store()->unpin({first.id});
    ASSERT_TRUE(test::waitFor([&] { return allSegments(recorder).first() == second; }));
    // The store lets the segment go first and deletes its file after, on
    // the capture queue.
    EXPECT_TRUE(test::waitFor([&] { return !QFile::exists(first.url); }));

    ASSERT_TRUE(
        test::waitFor([&] { return platform::hostTimeSeconds() >= second.endHost + 4; }, limit));
    // The probes and waits above may have taken longer than four seconds on
    // a loaded machine: the last segment runs until the stop, whenever it is.
    const double recorded = platform::hostTimeSeconds() - second.endHost;
    recorder.stop();

    const auto kept = allSegments(recorder);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept.first(), second);
    const auto last = test::VideoProbe::of(kept.last().url);
    EXPECT_EQ(last.codecName, "h264");
    EXPECT_NEAR(last.duration, recorded, 1.0);
    QStringList files = {QFileInfo(kept[0].url).fileName(), QFileInfo(kept[1].url).fileName()};
    files.sort();
    EXPECT_EQ(bufferFiles(), files);
}

bool near(QRgb actual, QRgb expected, int tolerance = 40)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// Only what changed on the screen is read and converted. A small window that
// steps through its colours ten times a second on an otherwise still display
// must reach the recording whole, in every colour, in its place.
TEST_F(ScreenRecorderTestOnX, AWindowChangingOnAStillDisplayIsRecordedInEveryColourInItsPlace)
{
    constexpr QRgb backdropColour = 0xff404040;
    // The colours the test window steps through.
    const QRgb sequence[] = {0xffd03030, 0xff30a030, 0xff3050d0, 0xffe0c020};
    auto backdropOptions =
        test::windowOptions("Backdrop", "TollixTestStill", QRect(0, 0, 1920, 1080));
    backdropOptions.colour = backdropColour;
    test::TestWindowProcess backdrop(backdropOptions);
    ASSERT_TRUE(backdrop.waitUntilShown());
    auto options = test::windowOptions("Stepping", "TollixTestWindow", QRect(600, 400, 160, 120));
    options.colourIntervalMs = 100;
    test::TestWindowProcess stepping(options);
    ASSERT_TRUE(stepping.waitUntilShown());
    QProcess::execute("xdotool", {"mousemove", "10", "10"});

    ScreenRecorder::Options recorderOptions;
    recorderOptions.fps = 30;
    ScreenRecorder recorder(buffer.path(), recorderOptions);
    const AvailableContent content = AvailableContent::read();
    recorder.start(content.contentFilter(CaptureSource{content.displays.first()}), false);
    const double started = platform::hostTimeSeconds();
    ASSERT_TRUE(test::waitFor([&] { return platform::hostTimeSeconds() >= started + 3; }));
    recorder.stop();

    const auto segments = allSegments(recorder);
    ASSERT_EQ(segments.size(), 1);
    // The window and 80 pixels of still display around it.
    const QList<QImage> frames =
        test::decodeFrames(segments.first().url, QRect(520, 340, 320, 280));
    ASSERT_GE(frames.size(), 20);
    // The window covers 80..239 x 60..179 of that area.
    const QPoint inside[] = {{160, 120}, {82, 62},  {237, 62}, {82, 177},
                             {237, 177}, {160, 62}, {160, 177}};
    const QPoint outside[] = {{40, 140}, {280, 140}, {160, 30}, {160, 250}, {75, 55}, {245, 225}};
    QSet<int> seen;
    for (qsizetype index = 0; index < frames.size(); ++index) {
        SCOPED_TRACE(index);
        const QImage &frame = frames[index];
        const QRgb centre = frame.pixel(inside[0]);
        const auto colour = std::find_if(std::begin(sequence), std::end(sequence),
                                         [&](QRgb expected) { return near(centre, expected); });
        ASSERT_NE(colour, std::end(sequence)) << std::hex << centre;
        seen.insert(int(colour - std::begin(sequence)));
        for (const QPoint &point : inside)
            EXPECT_TRUE(near(frame.pixel(point), *colour))
                << point.x() << "," << point.y() << " " << std::hex << frame.pixel(point);
        for (const QPoint &point : outside)
            EXPECT_TRUE(near(frame.pixel(point), backdropColour))
                << point.x() << "," << point.y() << " " << std::hex << frame.pixel(point);
    }
    EXPECT_EQ(seen.size(), 4);
}

} // namespace
} // namespace tollix
