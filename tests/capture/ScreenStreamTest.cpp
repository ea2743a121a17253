#include "platform/screen/ScreenStream.h"
#include "platform/queue/SerialQueue.h"
#include "platform/screen/ScreenError.h"
#include "platform/screen/WindowServer.h"

#include "ScreenTest.h"
#include "TestWindowProcess.h"
#include "TestXServer.h"
#include "support/WaitFor.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <mutex>

namespace tollix {
namespace {

using platform::ContentFilter;
using platform::ScreenStream;
using platform::SerialQueue;
using platform::StreamConfiguration;

// Collects what a stream hands out on its queue. The stream calls into it
// until it stops, so it must be made before the stream and so outlive it.
struct Received
{
    void attach(ScreenStream &stream)
    {
        // The stream rewrites its frame in place: a copy keeps what it showed.
        stream.setFrameHandler([this](const QImage &frame, const QRegion &changed, double) {
            const QImage kept = frame.copy();
            std::lock_guard lock(mutex);
            frames.append(kept);
            changes.append(changed);
        });
        stream.setStopHandler([this](const QString &reason) {
            std::lock_guard lock(mutex);
            stopReason = reason;
        });
    }
    qsizetype count() const
    {
        std::lock_guard lock(mutex);
        return frames.size();
    }
    QImage last() const
    {
        std::lock_guard lock(mutex);
        return frames.isEmpty() ? QImage() : frames.last();
    }
    std::optional<QString> stopped() const
    {
        std::lock_guard lock(mutex);
        return stopReason;
    }

    QList<QRegion> changesFrom(qsizetype first) const
    {
        std::lock_guard lock(mutex);
        return changes.mid(first);
    }

    mutable std::mutex mutex;
    QList<QImage> frames;
    QList<QRegion> changes;
    std::optional<QString> stopReason;
};

ContentFilter windowFilter(quint64 id, const QRect &frame)
{
    ContentFilter filter;
    filter.kind = ContentFilter::Kind::window;
    filter.windowId = id;
    filter.contentRect = frame;
    return filter;
}

ContentFilter displayFilter(const platform::WindowServer &server)
{
    const auto display = server.displays().first();
    ContentFilter filter;
    filter.kind = ContentFilter::Kind::display;
    filter.displayName = display.name;
    filter.contentRect = display.frame;
    return filter;
}

StreamConfiguration configuration(QSize size, bool fit, bool cursor = false)
{
    StreamConfiguration configuration;
    configuration.outputSize = size;
    configuration.framesPerSecond = 30;
    configuration.scalesToFit = fit;
    configuration.showsCursor = cursor;
    return configuration;
}

void runXdotool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(xdotool.waitForFinished());
    ASSERT_EQ(xdotool.exitCode(), 0) << arguments.join(' ').toStdString();
}

constexpr QRgb targetColour = 0xff2080c0;
constexpr QRgb letterboxGrey = 0xff1a1a1a;

class ScreenStreamTestOnX : public test::ScreenTest
{};

TEST_F(ScreenStreamTestOnX, AWindowIsReadWholeWhileCoveredAndLetterboxedIntoTheOutput)
{
    auto options = test::windowOptions("Target", "TollixTestWindow", QRect(100, 100, 300, 200));
    options.colour = targetColour;
    test::TestWindowProcess target(options);
    ASSERT_TRUE(target.waitUntilShown());
    auto coverOptions = test::windowOptions("Cover", "TollixTestCover", QRect(50, 50, 500, 400));
    coverOptions.colour = 0xff00ff00;

    Received received;
    SerialQueue queue(QStringLiteral("test.stream"));
    ScreenStream stream(queue, windowFilter(target.windowId(), QRect(100, 100, 300, 200)),
                        configuration(QSize(400, 400), true));
    received.attach(stream);
    stream.start();

    ASSERT_TRUE(test::waitFor([&] { return received.count() >= 1; }));
    QImage frame = received.last();
    EXPECT_EQ(frame.size(), QSize(400, 400));
    EXPECT_EQ(frame.pixel(200, 200), targetColour);
    // 300 x 200 fitted into 400 x 400 is 400 x 267, centred: grey above and below.
    EXPECT_EQ(frame.pixel(200, 20), letterboxGrey);
    EXPECT_EQ(frame.pixel(200, 380), letterboxGrey);

    test::TestWindowProcess cover(coverOptions);
    ASSERT_TRUE(cover.waitUntilShown());
    const auto before = received.count();
    runXdotool({"windowsize", QString::number(target.windowId()), "400", "400"});
    ASSERT_TRUE(test::waitFor([&] {
        return received.count() > before && received.last().pixel(200, 20) != letterboxGrey;
    }));
    frame = received.last();
    EXPECT_EQ(frame.pixel(200, 20), targetColour);
    EXPECT_EQ(frame.pixel(200, 200), targetColour);
    stream.stop();
}

TEST_F(ScreenStreamTestOnX, DeliversFramesOnlyWhenThePictureChanges)
{
    auto changingOptions =
        test::windowOptions("Changing", "TollixTestWindow", QRect(0, 0, 200, 200));
    changingOptions.colourIntervalMs = 50;
    test::TestWindowProcess changing(changingOptions);
    test::TestWindowProcess still(
        test::windowOptions("Still", "TollixTestStill", QRect(800, 0, 200, 200)));
    ASSERT_TRUE(changing.waitUntilShown());
    ASSERT_TRUE(still.waitUntilShown());

    Received displayFrames;
    Received stillFrames;
    SerialQueue displayQueue(QStringLiteral("test.display"));
    ScreenStream displayStream(displayQueue, displayFilter(server()),
                               configuration(QSize(960, 540), false));
    displayFrames.attach(displayStream);
    SerialQueue stillQueue(QStringLiteral("test.still"));
    ScreenStream stillStream(stillQueue, windowFilter(still.windowId(), QRect(800, 0, 200, 200)),
                             configuration(QSize(200, 200), true));
    stillFrames.attach(stillStream);
    stillStream.start();
    displayStream.start();

    // Drawing into a window on the display reaches the display's stream.
    ASSERT_TRUE(test::waitFor([&] { return displayFrames.count() >= 10; }));
    EXPECT_EQ(displayFrames.last().size(), QSize(960, 540));
    EXPECT_GE(stillFrames.count(), 1);
    EXPECT_LE(stillFrames.count(), 2);
}

// The application's windows are read one by one, so its picture shows a
// window under another application's; once they are shown (being redirected
// makes them draw again), only what changes in its windows is read and
// reported.
TEST_F(ScreenStreamTestOnX, AnApplicationsPictureChangesOnlyWhereItsWindowsChanged)
{
    auto changingOptions = test::windowOptions("Changing", "TollixTestApp", QRect(0, 0, 200, 200));
    changingOptions.colourIntervalMs = 50;
    test::TestWindowProcess changing(changingOptions);
    auto stillOptions = test::windowOptions("Still", "TollixTestApp", QRect(400, 0, 200, 200));
    stillOptions.colour = targetColour;
    test::TestWindowProcess still(stillOptions);
    ASSERT_TRUE(changing.waitUntilShown());
    ASSERT_TRUE(still.waitUntilShown());
    test::TestWindowProcess covering(
        test::windowOptions("Covering", "TollixTestOther", QRect(450, 50, 100, 100)));
    ASSERT_TRUE(covering.waitUntilShown());

    ContentFilter filter = displayFilter(server());
    filter.kind = ContentFilter::Kind::application;
    filter.className = QStringLiteral("TollixTestApp");
    Received received;
    SerialQueue queue(QStringLiteral("test.stream"));
    ScreenStream stream(queue, filter, configuration(filter.contentRect.size(), false));
    received.attach(stream);
    stream.start();
    ASSERT_TRUE(test::waitFor([&] { return received.count() >= 10; }));
    const qsizetype settled = received.count();
    ASSERT_TRUE(test::waitFor([&] { return received.count() >= settled + 10; }));

    const QRect changingArea(0, 0, 200, 200);
    for (const QRegion &changed : received.changesFrom(settled))
        EXPECT_EQ(changed.subtracted(changingArea), QRegion());
    const QImage frame = received.last();
    EXPECT_EQ(frame.pixel(500, 100) | 0xff000000u, targetColour);
    EXPECT_EQ(frame.pixel(800, 300) | 0xff000000u,
              StreamConfiguration().background.rgb() | 0xff000000u);
    const QList<QRgb> sequence = {0xffd03030, 0xff30a030, 0xff3050d0, 0xffe0c020};
    EXPECT_TRUE(sequence.contains(frame.pixel(100, 100) | 0xff000000u));
}

TEST_F(ScreenStreamTestOnX, StopsByItselfWhenTheRecordedWindowCloses)
{
    test::TestWindowProcess target(
        test::windowOptions("Closing", "TollixTestWindow", QRect(100, 100, 200, 200)));
    ASSERT_TRUE(target.waitUntilShown());
    Received received;
    SerialQueue queue(QStringLiteral("test.stream"));
    ScreenStream stream(queue, windowFilter(target.windowId(), QRect(100, 100, 200, 200)),
                        configuration(QSize(200, 200), true));
    received.attach(stream);
    stream.start();
    ASSERT_TRUE(test::waitFor([&] { return received.count() >= 1; }));

    target.close();
    ASSERT_TRUE(test::waitFor([&] { return received.stopped().has_value(); }));
    EXPECT_EQ(*received.stopped(), "The recorded window was closed.");
    EXPECT_FALSE(stream.isRunning());
}

TEST_F(ScreenStreamTestOnX, AStartOnSomethingThatIsNotThereFailsAndLeavesNothingRunning)
{
    SerialQueue queue(QStringLiteral("test.stream"));
    ContentFilter missingDisplay = displayFilter(server());
    missingDisplay.displayName = QStringLiteral("NOWHERE-1");
    const QList<std::pair<ContentFilter, QString>> cases = {
        {windowFilter(0x3fffff0, QRect(0, 0, 100, 100)), "The window to record is no longer open."},
        {missingDisplay, "The display NOWHERE-1 is no longer connected."},
    };
    for (const auto &[filter, message] : cases) {
        ScreenStream stream(queue, filter, configuration(QSize(100, 100), true));
        try {
            stream.start();
            ADD_FAILURE() << "started: " << message.toStdString();
        } catch (const platform::ScreenError &error) {
            EXPECT_EQ(error.description(), message);
        }
        EXPECT_FALSE(stream.isRunning());
    }
}

// Pixels around a point where two pictures differ.
int differingAround(const QImage &a, const QImage &b, QPoint point)
{
    const QRect around(point - QPoint(10, 10), QSize(30, 30));
    int differing = 0;
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
}

TEST_F(ScreenStreamTestOnX, DrawsThePointerIntoFramesWhenAskedAndFollowsItsMoves)
{
    const ContentFilter filter = displayFilter(server());
    runXdotool({"mousemove", "600", "500"});
    const QImage withoutPointer = ScreenStream::captureStill(filter);
    ASSERT_EQ(withoutPointer.size(), filter.contentRect.size());

    Received received;
    SerialQueue queue(QStringLiteral("test.stream"));
    ScreenStream stream(queue, filter, configuration(filter.contentRect.size(), false, true));
    received.attach(stream);
    stream.start();
    ASSERT_TRUE(test::waitFor([&] { return received.count() >= 1; }));

    const QImage withPointer = received.last();
    EXPECT_GT(differingAround(withPointer, withoutPointer, QPoint(600, 500)), 20);
    EXPECT_EQ(withPointer.pixel(100, 100), withoutPointer.pixel(100, 100));

    // Nothing else changes on the screen: only the pointer's move makes the
    // next frame, which shows it at its new place and no longer at the old.
    for (const QPoint &place : {QPoint(300, 200), QPoint(310, 210)}) {
        runXdotool({"mousemove", QString::number(place.x()), QString::number(place.y())});
        ASSERT_TRUE(test::waitFor([&] {
            const QImage frame = received.last();
            return differingAround(frame, withoutPointer, place) > 20 &&
                   differingAround(frame, withoutPointer, QPoint(600, 500)) == 0;
        })) << place.x()
            << "," << place.y();
    }
}

TEST_F(ScreenStreamTestOnX, StopsByItselfWhenTheRecordedMonitorDisappears)
{
    auto options = test::windowOptions({}, {}, QRect(0, 0, 800, 600));
    options.monitor = QStringLiteral("TOLLIX-TEST-1");
    test::TestWindowProcess monitor(options);
    ASSERT_TRUE(monitor.waitUntilShown());
    ContentFilter filter;
    filter.kind = ContentFilter::Kind::display;
    filter.displayName = options.monitor;
    filter.contentRect = QRect(0, 0, 800, 600);

    Received received;
    SerialQueue queue(QStringLiteral("test.stream"));
    ScreenStream stream(queue, filter, configuration(QSize(800, 600), false));
    received.attach(stream);
    stream.start();
    ASSERT_TRUE(test::waitFor([&] { return received.count() >= 1; }));
    EXPECT_EQ(received.last().size(), QSize(800, 600));

    monitor.close();
    ASSERT_TRUE(test::waitFor([&] { return received.stopped().has_value(); }));
    EXPECT_EQ(*received.stopped(), "The recorded display was disconnected.");
    EXPECT_FALSE(stream.isRunning());
}

TEST_F(ScreenStreamTestOnX, StopsByItselfWhenTheXServerGoesAway)
{
    test::TestXServer doomed(QSize(640, 480));
    ASSERT_TRUE(doomed.isRunning()) << doomed.failure().toStdString();
    const QByteArray ownDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", doomed.name().toUtf8());
    std::unique_ptr<platform::WindowServer> other;
    Received received;
    SerialQueue queue(QStringLiteral("test.stream"));
    std::unique_ptr<ScreenStream> stream;
    try {
        other = std::make_unique<platform::WindowServer>();
        stream = std::make_unique<ScreenStream>(queue, displayFilter(*other),
                                                configuration(QSize(640, 480), false));
        received.attach(*stream);
        stream->start();
    } catch (const platform::ScreenError &error) {
        ADD_FAILURE() << error.description().toStdString();
    }
    qputenv("DISPLAY", ownDisplay);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return received.count() >= 1; }));

    doomed.stop();
    ASSERT_TRUE(test::waitFor([&] { return received.stopped().has_value(); }));
    EXPECT_EQ(*received.stopped(), "The connection to the X server was lost.");
    EXPECT_FALSE(stream->isRunning());
    EXPECT_FALSE(other->isConnected());
}

} // namespace
} // namespace tollix
