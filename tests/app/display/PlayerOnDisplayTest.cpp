#include "TestXClient.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelBugsPort.h"
#include "ports/BugsWindowCollaborators.h"
#include "support/IsolatedRun.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"
#include "ui/detail/AnnotationCanvas.h"
#include "ui/detail/AnnotationToolbar.h"
#include "ui/detail/BugDetailView.h"
#include "ui/detail/PlayerController.h"
#include "ui/detail/TimelineStrip.h"
#include "ui/detail/TransportBar.h"
#include "ui/detail/VideoPane.h"
#include "ui/kit/KitButton.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

constexpr double clipSeconds = 30;

bool makeClip(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc2=s=320x240:r=30:d=%1").arg(clipSeconds), "-c:v",
                  "libx264", "-preset", "ultrafast", "-g", "30", "-pix_fmt", "yuv420p", path});
    return ffmpeg.waitForFinished(120'000) && ffmpeg.exitCode() == 0;
}

// Moves the pointer to a point of widget on the display.
bool pointAt(QWidget *widget, QPointF at)
{
    const QPoint global = widget->mapToGlobal(at.toPoint());
    return test::xdotool({"mousemove", QString::number(global.x()), QString::number(global.y())});
}

class PlayerOnDisplay : public test::ModelFixture
{};

// A real clip in the detail on the test display: playback moves the
// playhead, a click on the timeline seeks, the end of the clip keeps the
// playhead there, a trim loops, and a rectangle drawn on the paused frame
// lands in bug.json. It runs in a child on the X platform with the FFmpeg
// media backend, as the application does.
TEST_F(PlayerOnDisplay, PlaysSeeksLoopsAndAnnotatesARealClip)
{
    if (!test::inIsolatedRun()) {
        ASSERT_TRUE(test::hasTestDisplay());
        EXPECT_TRUE(test::runCurrentTestIsolated(
            {"env", "QT_QPA_PLATFORM=xcb", "QT_MEDIA_BACKEND=ffmpeg"}));
        return;
    }

    const Session session = writeSession(QStringLiteral("Display run"), clock.now());
    model().library().setSessions({session});
    BugCapture capture = writeCapture(session, 1, BugStatus::analyzed(), true);
    capture.clip->durationSeconds = clipSeconds;
    capture.clip->width = 320;
    capture.clip->height = 240;
    capture.clip->markOffset = 20;
    store->saveBug(capture, session);
    model().library().setWholeBugs({capture});
    ASSERT_TRUE(makeClip(*store->bugFolderPath(capture, session) + "/capture.mp4"));

    ModelBugsPort port(model());
    BugDetailView view(test::detailCollaborators(model(), port), capture.id, {});
    view.setGeometry(40, 40, 1000, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PlayerController &player = view.controller().player();
    ASSERT_TRUE(test::waitFor([&] { return player.isReady(); }, 30s)) << "the clip never loaded";
    EXPECT_NEAR(player.duration(), clipSeconds, 0.2);

    // Playing moves the playhead.
    player.play();
    ASSERT_TRUE(test::waitFor([&] { return player.currentTime() > 1.0; }, 30s));
    player.pause();
    EXPECT_FALSE(player.isPlaying());

    // A click at the middle of the timeline seeks there.
    TimelineStrip *strip = view.timeline();
    const QPointF middle(strip->width() / 2.0, TimelineLayout::headroom + 14);
    ASSERT_TRUE(pointAt(strip, middle));
    ASSERT_TRUE(test::xdotool({"click", "1"}));
    // The player may show the key frame before the middle on its way there:
    // the seek is done once the playhead is at the middle.
    const auto atMiddle = [&] { return std::abs(player.currentTime() - clipSeconds / 2) <= 0.5; };
    test::waitFor([&] { return !player.isScrubbing() && atMiddle(); }, 30s);
    EXPECT_FALSE(player.isScrubbing());
    EXPECT_NEAR(player.currentTime(), clipSeconds / 2, 0.5);
    EXPECT_NEAR(player.backend().position(), clipSeconds / 2, 0.5);

    // A narrow trim loops inside itself.
    player.setTrim(5, 8);
    EXPECT_EQ(player.currentTime(), 5) << "the playhead moves into the range";
    double latest = 0;
    bool looped = false;
    QObject::connect(&player, &PlayerController::currentTimeChanged, &view, [&](double t) {
        if (latest > 7.5 && t < 6)
            looped = true;
        latest = t;
    });
    player.play();
    ASSERT_TRUE(test::waitFor([&] { return looped; }, 30s))
        << "playback never looped back; the playhead was last at " << latest << ", playing "
        << player.isPlaying() << ", the file at " << player.backend().position();
    EXPECT_TRUE(player.isPlaying());
    player.pause();
    EXPECT_GE(player.currentTime(), 5 - 0.1);
    EXPECT_LE(player.currentTime(), 8 + 0.1);
    const double frameTime = player.currentTime();

    // At the end of the clip playback stops and the playhead stays there.
    player.setTrim(0, clipSeconds);
    player.seek(28.5, true);
    player.play();
    ASSERT_TRUE(test::waitFor([&] { return !player.isPlaying(); }, 30s));
    EXPECT_GT(player.currentTime(), clipSeconds - 0.5);
    player.seek(frameTime, true);

    // A rectangle dragged on the paused frame is saved into bug.json.
    view.transport()->drawButton()->click();
    AnnotationCanvas *canvas = view.videoPane()->canvas();
    ASSERT_TRUE(canvas);
    // The toolbar takes the transport's place; the frame settles its size.
    ASSERT_TRUE(test::waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return canvas->isVisible() && view.annotationToolbar()->isVisible() &&
               !view.transport()->isVisible() &&
               canvas->geometry() == view.videoPane()->videoRect().toRect();
    }));
    const QSizeF size = canvas->size();
    ASSERT_TRUE(pointAt(canvas, {size.width() * 0.25, size.height() * 0.25}));
    ASSERT_TRUE(test::xdotool({"mousedown", "1"}));
    ASSERT_TRUE(pointAt(canvas, {size.width() * 0.5, size.height() * 0.5}));
    ASSERT_TRUE(pointAt(canvas, {size.width() * 0.75, size.height() * 0.6}));
    ASSERT_TRUE(
        test::waitFor([&] { return view.controller().editor()->inProgress().has_value(); }));
    ASSERT_EQ(canvas->size(), size.toSize());
    ASSERT_TRUE(test::xdotool({"mouseup", "1"}));
    ASSERT_TRUE(test::waitFor([&] { return !view.controller().editor()->shapes().isEmpty(); }));
    view.annotationToolbar()->saveButton()->click();

    const auto stored = readCapture(capture, session);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->annotations.size(), 1);
    EXPECT_NEAR(stored->annotations[0].time, frameTime, 1e-9);
    ASSERT_EQ(stored->annotations[0].shapes.size(), 1);
    const AnnotationShape &shape = stored->annotations[0].shapes[0];
    EXPECT_EQ(shape.kind, ShapeKind::rectangle);
    EXPECT_NEAR(shape.points[0].x, 0.25, 0.02);
    EXPECT_NEAR(shape.points[0].y, 0.25, 0.02);
    EXPECT_NEAR(shape.points[1].x, 0.75, 0.02);
    EXPECT_NEAR(shape.points[1].y, 0.6, 0.02);
}

} // namespace
