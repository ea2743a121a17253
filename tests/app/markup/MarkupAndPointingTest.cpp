#include "support/ModelFixture.h"

#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/markup/MarkupController.h"
#include "app/recording/ActiveRecording.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

class Markup : public test::ModelFixture
{};

class Pointing : public test::ModelFixture
{
protected:
    WindowItem addWindow(quint64 id, const QString &title)
    {
        WindowItem window;
        window.window = id;
        window.title = title;
        window.appName = QStringLiteral("Editor");
        capture.content.windows.append(window);
        return window;
    }
};

} // namespace

TEST_F(Markup, FreezingNeedsARecordingAndAPlaceOnScreen)
{
    struct Case
    {
        const char *name;
        bool record;
        bool frameFound;
        const char *logLine;
    };
    const Case cases[] = {
        {"idle", false, true, "freeze refused: state=idle recorder=false"},
        {"window gone", true, false, "freeze refused: no frame rect (activeSource=true)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        beeps = 0;
        capture.frame =
            c.frameFound ? std::optional<QRect>(QRect(0, 0, 800, 600)) : std::optional<QRect>();
        AppModel &m = model();
        if (c.record)
            startDisplayRecording();
        test::LogCapture log;
        m.markup().toggleFreeze(true);
        EXPECT_FALSE(m.markup().isFrozen());
        EXPECT_EQ(beeps, 1);
        EXPECT_TRUE(log.contains(platform::LogLevel::Error, "capture", c.logLine));
        if (c.record) {
            EXPECT_FALSE(capture.last->frozen);
        }
        EXPECT_FALSE(markup.freezeFrame);
    }
    capture.frame = QRect(0, 0, 1920, 1080);
}

TEST_F(Markup, AFrozenScreenIsCoveredByItsStillUntilThawed)
{
    AppModel &m = model();
    startDisplayRecording();
    m.markup().toggleFreeze(true);
    EXPECT_TRUE(m.markup().isFrozen());
    EXPECT_TRUE(capture.last->frozen);
    ASSERT_TRUE(test::waitFor([&] { return markup.freezeFrame.has_value(); }));
    EXPECT_EQ(*markup.freezeFrame, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(markup.freezeImage.size(), QSize(64, 36));

    // A mark thaws the screen.
    m.marking().markBug();
    EXPECT_FALSE(m.markup().isFrozen());
    EXPECT_FALSE(capture.last->frozen);
    EXPECT_FALSE(markup.freezeFrame);
    EXPECT_EQ(beeps, 0);
}

TEST_F(Markup, AFailedStillThawsAndSaysSo)
{
    AppModel &m = model();
    startDisplayRecording();
    capture.last->still = QImage();
    toasts.shown.clear();
    m.markup().toggleFreeze(true);
    ASSERT_TRUE(test::waitFor([&] { return !m.markup().isFrozen(); }));
    EXPECT_FALSE(capture.last->frozen);
    EXPECT_FALSE(markup.freezeFrame);
    ASSERT_FALSE(toasts.shown.isEmpty());
    EXPECT_EQ(toasts.shown.last().title, "Couldn't freeze the screen");
}

TEST_F(Markup, DrawingPausesInputLoggingUnlessClicksGoThrough)
{
    AppModel &m = model();
    m.markup().setDrawingActive(true);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(m.markup().isDrawing());
    EXPECT_FALSE(markup.drawingShown);

    startDisplayRecording();
    struct Case
    {
        bool clickThrough;
        bool keepVisible;
        bool paused;
    };
    for (const Case c : {Case{false, false, true}, Case{true, true, false}}) {
        SCOPED_TRACE(c.clickThrough);
        m.markup().setDrawClickThrough(c.clickThrough);
        m.markup().setDrawKeepVisible(c.keepVisible);
        m.markup().setSketchOnce(true);
        m.markup().setDrawingActive(true);
        EXPECT_TRUE(m.markup().isDrawing());
        EXPECT_TRUE(m.markup().drawingConfigured());
        EXPECT_TRUE(markup.drawingShown);
        EXPECT_EQ(markup.passive, c.clickThrough);
        EXPECT_EQ(markup.pinNewStrokes, c.keepVisible);
        EXPECT_EQ(input.paused, c.paused);

        m.markup().setDrawingActive(false);
        EXPECT_FALSE(m.markup().isDrawing());
        EXPECT_FALSE(markup.drawingShown);
        EXPECT_FALSE(markup.passive);
        EXPECT_FALSE(input.paused);
        EXPECT_FALSE(m.markup().drawClickThrough());
        EXPECT_FALSE(m.markup().sketchOnce());
        // Turning markup off keeps the strokes.
        EXPECT_EQ(markup.clears, 0);
    }
}

TEST_F(Markup, AStopEndsFreezeAndMarkupAndClearsTheStrokes)
{
    AppModel &m = model();
    startDisplayRecording();
    m.markup().toggleFreeze(true);
    m.markup().setDrawingActive(true);
    auto stop = m.recording().stopRecording();
    ASSERT_TRUE(stop.isReady());
    EXPECT_FALSE(m.markup().isFrozen());
    EXPECT_FALSE(m.markup().isDrawing());
    EXPECT_FALSE(input.paused);
    EXPECT_EQ(markup.clears, 1);
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);
}

TEST_F(Markup, AFakeRecordingRunsTheInterfaceWithoutRecording)
{
    AppModel &m = model();
    const Session session = writeSession("Session", clock.now());
    m.library().setSessions({session});
    addCapture(session, 1);
    m.marking().setPendingCaptureCount(1);
    m.recording().startFakeRecording();
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);
    EXPECT_TRUE(toasts.shown.isEmpty());

    m.marking().setPendingCaptureCount(0);
    m.recording().startFakeRecording();
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::recording);
    EXPECT_TRUE(m.activeRecording().isFakeRecording());
    EXPECT_FALSE(capture.last);
    EXPECT_FALSE(m.activeRecording().activeSessionID());
    EXPECT_FALSE(input.running);
    ASSERT_FALSE(toasts.shown.isEmpty());
    EXPECT_EQ(toasts.shown.last().title, "Fake recording");
    EXPECT_EQ(toasts.shown.last().subtitle, "The recording UI, without recording anything");
    pass(2.05);
    EXPECT_NEAR(m.recording().recordedElapsedSeconds(), 2.0, 0.11);

    // A mark opens the quick window and creates nothing.
    m.marking().markBug();
    EXPECT_EQ(quickWindows.size(), 1);
    EXPECT_EQ(m.library().bugs().size(), 1);

    // Freezing has no recorder to hold; drawing works.
    m.markup().toggleFreeze(true);
    EXPECT_FALSE(m.markup().isFrozen());
    m.markup().setDrawingActive(true);
    EXPECT_TRUE(m.markup().isDrawing());

    auto quit = m.prepareForQuit();
    ASSERT_TRUE(quit.isReady());
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);
    EXPECT_FALSE(m.activeRecording().isFakeRecording());
    EXPECT_FALSE(m.markup().isDrawing());
    EXPECT_EQ(markup.clears, 1);
    EXPECT_FALSE(m.recording().recordingStartHost());
    EXPECT_EQ(m.recording().recordedElapsedSeconds(), 0.0);
    EXPECT_EQ(m.library().sessions().size(), 1);
    EXPECT_EQ(m.library().sessions().first().endedAt, session.endedAt);
    pass(2.0);
    EXPECT_EQ(m.recording().recordedElapsedSeconds(), 0.0);
}

TEST_F(Pointing, APickedWindowOrDisplayIsRecorded)
{
    const WindowItem editor = addWindow(42, "notes.txt");
    struct Case
    {
        const char *name;
        WindowPickController::Target target;
        std::optional<CaptureSource> recorded;
    };
    const Case cases[] = {
        {"window", WindowPickController::WindowTarget{42, {}, "Editor", "notes.txt"},
         CaptureSource{editor}},
        {"display", WindowPickController::DisplayTarget{"screen-0", {}, "Main Screen"},
         CaptureSource{capture.content.displays.first()}},
        {"display gone", WindowPickController::DisplayTarget{"HDMI-9", {}, "Other"}, std::nullopt},
    };
    permissions.granted[PermissionKind::screenRecording] = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        capture.last.reset();
        toasts.shown.clear();
        AppModel &m = model();
        auto pointing = m.recording().startRecordingByPointing();
        EXPECT_TRUE(m.recording().isPickingSource());
        const int loads = capture.loads;
        capture.pick(c.target);
        ASSERT_TRUE(test::waitFor([&pointing] { return pointing.isReady(); }));
        EXPECT_FALSE(m.recording().isPickingSource());
        // The content is read afresh for every pick.
        EXPECT_EQ(capture.loads, loads + 1);
        if (c.recorded) {
            EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::recording);
            EXPECT_EQ(m.activeRecording().activeSource(), c.recorded);
            EXPECT_EQ(capture.last->started, c.recorded);
        } else {
            EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);
            EXPECT_TRUE(toasts.shown.isEmpty());
            EXPECT_FALSE(m.recording().lastError());
        }
    }
}

TEST_F(Pointing, AWindowThatClosedBeforeTheLoadIsNotCapturable)
{
    permissions.granted[PermissionKind::screenRecording] = true;
    AppModel &m = model();
    auto pointing = m.recording().startRecordingByPointing();
    capture.pick(WindowPickController::WindowTarget{77, {}, "Editor", "gone"});
    ASSERT_TRUE(test::waitFor([&pointing] { return pointing.isReady(); }));
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);
    EXPECT_EQ(m.recording().lastError(),
              "That window can’t be captured (it may have just closed).");
    ASSERT_FALSE(toasts.shown.isEmpty());
    EXPECT_EQ(toasts.shown.last().title, "Window not capturable");
    EXPECT_EQ(toasts.shown.last().duration, 1.6);
}

TEST_F(Pointing, GuardsComeBeforeThePicker)
{
    AppModel &m = model();
    // Without the screen, the picker never shows.
    auto denied = m.recording().startRecordingByPointing();
    EXPECT_TRUE(denied.isReady());
    EXPECT_EQ(capture.picks, 0);
    EXPECT_EQ(m.recording().lastError(), "Screen Recording permission is required.");

    permissions.granted[PermissionKind::screenRecording] = true;
    auto first = m.recording().startRecordingByPointing();
    auto second = m.recording().startRecordingByPointing();
    EXPECT_TRUE(second.isReady());
    EXPECT_EQ(capture.picks, 1);

    // Escape: nothing happens and nothing is said.
    toasts.shown.clear();
    capture.pick(std::nullopt);
    ASSERT_TRUE(test::waitFor([&first] { return first.isReady(); }));
    EXPECT_FALSE(m.recording().isPickingSource());
    EXPECT_FALSE(m.recording().lastError());
    EXPECT_TRUE(toasts.shown.isEmpty());
    EXPECT_EQ(capture.loads, 0);

    // Busy states show why.
    struct Case
    {
        const char *name;
        RecordingState state;
        qint64 pending;
    };
    for (const Case &c : {Case{"recording", RecordingState::recording, 0},
                          Case{"starting", RecordingState::starting, 0},
                          Case{"saving a capture", RecordingState::idle, 1}}) {
        SCOPED_TRACE(c.name);
        m.activeRecording().setRecordingState(c.state);
        m.marking().setPendingCaptureCount(c.pending);
        toasts.shown.clear();
        auto busy = m.recording().startRecordingByPointing();
        EXPECT_TRUE(busy.isReady());
        ASSERT_EQ(toasts.shown.size(), 1);
        EXPECT_EQ(toasts.shown.last().title, "Still finishing the last recording");
        EXPECT_EQ(capture.picks, 1);
    }
    m.activeRecording().setRecordingState(RecordingState::idle);
    m.marking().setPendingCaptureCount(0);
}

TEST_F(Pointing, TheInputMonitorFollowsTheRecordedSource)
{
    permissions.granted[PermissionKind::screenRecording] = true;
    const WindowItem editor = addWindow(42, "notes.txt");
    capture.frame = QRect(100, 50, 640, 480);
    model().recording().startRecording(CaptureSource{editor});
    ASSERT_TRUE(test::waitFor([this] { return bool(input.frameRect); }));
    EXPECT_EQ(input.frameRect(), QRectF(100, 50, 640, 480));
    // A window that closed has no place any more.
    capture.frame.reset();
    EXPECT_FALSE(input.frameRect());
    capture.frame = QRect(0, 0, 1920, 1080);
}

TEST_F(Markup, ShapesDrawnDuringTheClipBecomeAnnotations)
{
    settings.setPostRollSeconds(1);
    AppModel &m = model();
    startDisplayRecording();
    const double now = clock.hostTime();
    // The clip runs from now - 10 to now + 2.
    capture.last->addSegment(now - 10, now + 2);
    const auto shape = [](ShapeKind kind, std::optional<QString> text) {
        AnnotationShape made;
        made.id = QUuid::createUuid();
        made.kind = kind;
        made.points = {NPoint{0.1, 0.2}, NPoint{0.3, 0.4}};
        made.text = std::move(text);
        return made;
    };
    markup.shapes = {
        {now - 20, shape(ShapeKind::rectangle, std::nullopt)},
        {now - 3, shape(ShapeKind::text, QStringLiteral("here"))},
        {now - 1, shape(ShapeKind::rectangle, QStringLiteral("ignored"))},
        {now + 2.3, shape(ShapeKind::arrow, std::nullopt)},
    };
    m.marking().markBug();
    const QUuid id = *m.marking().lastMarkedBugID();
    pass(1.2);
    ASSERT_TRUE(test::waitFor([&m] { return m.marking().pendingCaptureCount() == 0; }));

    const QList<Annotation> annotations = m.library().bug(id)->annotations;
    ASSERT_EQ(annotations.size(), 3);
    EXPECT_NEAR(annotations[0].time, 7.0, 1e-6);
    EXPECT_EQ(annotations[0].note, "here");
    EXPECT_EQ(annotations[1].note, "");
    EXPECT_EQ(annotations[1].shapes, QList<AnnotationShape>{markup.shapes[2].shape});
    // Drawn just after the clip's end: at its end.
    EXPECT_NEAR(annotations[2].time, 12.0, 1e-6);
    EXPECT_NE(annotations[0].id, annotations[1].id);
    EXPECT_EQ(
        readCapture(*m.library().bug(id), *m.library().session(m.library().bug(id)->sessionID))
            ->annotations,
        annotations);
}
