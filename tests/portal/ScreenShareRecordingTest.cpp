// The recorder over a desktop's screen share: what a GNOME Wayland session
// shows reaches the segment files through the portal's grant and PipeWire,
// no faster than the rate asked, the kept grant records again without the
// dialog, and a share the desktop ends stops the recording with the reason.

#include "capture/RecorderError.h"
#include "capture/ScreenRecorder.h"
#include "platform/media/FrameGrabber.h"
#include "platform/pipewire/PipeWireStream.h"
#include "platform/portal/ScreenCastSession.h"
#include "platform/queue/SerialQueue.h"
#include "portal/PatternCheck.h"
#include "portal/PortalSession.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace std::chrono_literals;

namespace tollix {
namespace {

using test::sessionLimit;

constexpr int framesPerSecond = 10;

class ScreenShareRecording : public test::PortalSession
{
protected:
    ScreenRecorder::Options options() const
    {
        ScreenRecorder::Options options;
        options.fps = framesPerSecond;
        options.segmentSeconds = 1.0;
        options.bufferSeconds = 60;
        return options;
    }

    // Starts recording the session's share; the stream stays readable
    // through stream() while the recording runs.
    void record(ScreenRecorder &recorder, const platform::ScreenCastSession &share)
    {
        const int remote = share.pipeWireFd();
        const quint32 node = share.nodeId();
        recorder.start(
            [this, remote, node](platform::SerialQueue &queue,
                                 const platform::StreamConfiguration &configuration) {
                auto stream =
                    std::make_unique<platform::PipeWireStream>(queue, remote, node, configuration);
                m_stream = stream.get();
                return stream;
            },
            share.size(), false);
    }

    platform::PipeWireStream *stream() const { return m_stream; }

    // The segments' middle frames that show the pattern.
    static int patternSegments(const ScreenRecorder &recorder)
    {
        int showing = 0;
        for (const SegmentInfo &segment : recorder.store()->segments(0, 1e12)) {
            platform::FrameGrabber grabber(segment.url);
            const double middle = (segment.endHost - segment.startHost) / 2;
            if (const std::optional<QImage> frame = grabber.imageAt(middle))
                showing += test::showsPattern(*frame) ? 1 : 0;
        }
        return showing;
    }

private:
    std::atomic<platform::PipeWireStream *> m_stream{nullptr};
};

TEST_F(ScreenShareRecording, WritesWhatTheDesktopShowsNoFasterThanAskedAndAsksOnce)
{
    startPattern();
    std::unique_ptr<platform::ScreenCastSession> share = openThroughDialog();
    ASSERT_TRUE(share);
    const QString token = share->restoreToken();

    QTemporaryDir buffer;
    {
        ScreenRecorder recorder(buffer.path(), options());
        record(recorder, *share);
        ASSERT_TRUE(test::waitFor([&] { return stream()->deliveredFrames() > 0; }, sessionLimit));
        // Counted from the first frame, so the wait for the desktop's
        // first picture does not count against the rate.
        const quint64 first = stream()->deliveredFrames();
        QElapsedTimer elapsed;
        elapsed.start();
        ASSERT_TRUE(test::waitFor([&] { return recorder.store()->segments(0, 1e12).size() >= 3; },
                                  sessionLimit));
        const quint64 delivered = stream()->deliveredFrames() - first;
        const double seconds = double(elapsed.elapsed()) / 1000.0;
        // The pattern moves at 30 pictures a second: every tick has one.
        EXPECT_LE(double(delivered), seconds * framesPerSecond + 2);
        EXPECT_GE(double(delivered), seconds * framesPerSecond / 4)
            << "pictures received: " << stream()->receivedPictures();
        recorder.stop();
        const QList<SegmentInfo> segments = recorder.store()->segments(0, 1e12);
        ASSERT_FALSE(segments.isEmpty());
        EXPECT_EQ(QSize(int(segments.first().width), int(segments.first().height)),
                  QSize(1024, 640));
        EXPECT_GE(patternSegments(recorder), 2) << "segments: " << segments.size();
    }
    share.reset();

    // The kept grant: nobody answers a dialog now.
    const auto restored = test::startOpening(request(token), &m_context);
    ASSERT_TRUE(test::waitFor([&] { return restored->done; }, sessionLimit + 10s));
    ASSERT_TRUE(restored->session) << restored->error.toStdString();
    ScreenRecorder again(buffer.path() + QStringLiteral("/again"), options());
    record(again, *restored->session);
    ASSERT_TRUE(
        test::waitFor([&] { return again.store()->segments(0, 1e12).size() >= 2; }, sessionLimit));
    again.stop();
    EXPECT_GE(patternSegments(again), 1);
}

TEST_F(ScreenShareRecording, AShareTheDesktopEndsStopsTheRecordingAndSaysWhy)
{
    startPattern();
    std::unique_ptr<platform::ScreenCastSession> share = openThroughDialog();
    ASSERT_TRUE(share);
    QTemporaryDir buffer;
    ScreenRecorder recorder(buffer.path(), options());
    std::optional<QString> stopped;
    recorder.setStreamStoppedHandler(
        [&](const RecorderError &error) { stopped = error.description(); });
    record(recorder, *share);
    ASSERT_TRUE(test::waitFor([&] { return stream()->deliveredFrames() > 0; }, sessionLimit));

    // Closing the portal's session is what the desktop's "Stop sharing" does.
    share.reset();
    ASSERT_TRUE(test::waitFor([&] { return stopped.has_value(); }, sessionLimit));
    EXPECT_FALSE(stopped->isEmpty());
    EXPECT_FALSE(recorder.isRunning());
    // What was recorded before the end is kept.
    EXPECT_TRUE(test::waitFor([&] { return !recorder.store()->segments(0, 1e12).isEmpty(); }));
}

} // namespace
} // namespace tollix
