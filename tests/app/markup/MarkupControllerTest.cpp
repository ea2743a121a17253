// The markup over a real recording state and the real browser capture that
// names notes: freezing the recorded picture, the drawing overlay and what
// its hooks reach, the strip's switches, the capture bar's toggle and the
// tool wheel.

#include "app/markup/MarkupController.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/RecordingFakes.h"
#include "support/TemporaryLibrary.h"
#include "support/ToastRecorder.h"
#include "support/WaitFor.h"

#include <QPromise>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// A recorder whose still arrives when the test hands it over.
class HeldStillRecorder final : public RecordingEngine
{
public:
    void start(const AvailableContent &, const CaptureSource &, bool) override {}
    QFuture<void> stop() override { return QtFuture::makeReadyFuture(); }
    bool isRunning() const override { return true; }
    std::shared_ptr<SegmentStore> segments() const override { return nullptr; }
    QFuture<void> finalizeCurrentSegment() override { return QtFuture::makeReadyFuture(); }
    void setStreamStoppedHandler(StreamStoppedHandler) override {}
    void setWriteHealthHandler(WriteHealthHandler) override {}
    void setFrozen(bool value) override { frozen = value; }
    QFuture<QImage> snapshot() override
    {
        still = std::make_unique<QPromise<QImage>>();
        still->start();
        return still->future();
    }

    void handOver(const QImage &image)
    {
        still->addResult(image);
        still->finish();
    }

    bool frozen = false;
    std::unique_ptr<QPromise<QImage>> still;
};

class MarkupControllerTest : public ::testing::Test
{
protected:
    CaptureSource display() const { return CaptureSource{capture.content.displays.first()}; }

    // A recording of a known area with a recorder whose still is ready.
    void record()
    {
        activeRecording.setRecordingState(RecordingState::recording);
        activeRecording.setRecorder(recorder);
        activeRecording.setAvailableContent(capture.content);
        activeRecording.setActiveSource(display());
        capture.frame = QRect(10, 20, 800, 600);
    }

    QStringList toastTitles() const
    {
        QStringList titles;
        for (const Toast &toast : toasts.shown)
            titles.append(toast.title);
        return titles;
    }

    test::TemporaryLibrary folder;
    LibraryStore store{folder.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::ManualClock clock;
    test::ManualTimers timers;
    test::FakeCapture capture;
    test::FakeInput input;
    test::FakeBrowserBridge bridge;
    test::FakeMarkup overlays;
    test::FakeToolWheel toolWheel;
    test::ToastRecorder toasts;
    int beeps = 0;
    std::shared_ptr<test::FakeRecorder> recorder = std::make_shared<test::FakeRecorder>();
    ProblemsController problems{settings, nullptr, nullptr, {}};
    ActiveRecording activeRecording;
    BrowserCaptureController browserCapture{
        activeRecording, problems, settings, store,
        BrowserCaptureController::Services{&bridge, &input, &clock, &timers, &overlays}};
    MarkupController markup{activeRecording, browserCapture, settings,
                            MarkupController::Services{&capture, &input, &overlays, &toolWheel,
                                                       &toasts, [this] { ++beeps; }}};
};

} // namespace

TEST_F(MarkupControllerTest, FreezingIsRefusedWithABeepWithoutARecordingItsRecorderOrItsArea)
{
    struct Case
    {
        const char *name;
        RecordingState state;
        bool withRecorder;
        std::optional<QRect> frame;
        const char *logLine;
    };
    const Case cases[] = {
        {"stopping", RecordingState::stopping, true, QRect(0, 0, 10, 10),
         "freeze refused: state=stopping recorder=true"},
        {"no recorder (a fake recording)", RecordingState::recording, false, QRect(0, 0, 10, 10),
         "freeze refused: state=recording recorder=false"},
        {"area unknown", RecordingState::recording, true, std::nullopt,
         "freeze refused: no frame rect (activeSource=false)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        beeps = 0;
        activeRecording.setRecordingState(c.state);
        activeRecording.setRecorder(c.withRecorder ? recorder : nullptr);
        activeRecording.setAvailableContent(capture.content);
        // A recording whose source is unknown has no known area.
        activeRecording.setActiveSource(c.frame ? std::optional(display()) : std::nullopt);
        capture.frame = c.frame;
        test::LogCapture log;
        markup.toggleFreeze(true);
        EXPECT_FALSE(markup.isFrozen());
        EXPECT_FALSE(recorder->frozen);
        EXPECT_EQ(beeps, 1);
        EXPECT_TRUE(log.contains(platform::LogLevel::Error, "capture", c.logLine));
        EXPECT_FALSE(overlays.freezeFrame);
    }
}

TEST_F(MarkupControllerTest, AFrozenRecordingShowsItsStillOverTheRecordedAreaUntilThawed)
{
    record();
    markup.toggleFreeze(true);
    EXPECT_TRUE(markup.isFrozen());
    EXPECT_TRUE(recorder->frozen);
    ASSERT_TRUE(test::waitFor([&] { return overlays.freezeFrame.has_value(); }));
    EXPECT_EQ(*overlays.freezeFrame, QRect(10, 20, 800, 600));
    EXPECT_EQ(overlays.freezeImage.size(), QSize(64, 36));

    markup.toggleFreeze(false);
    EXPECT_FALSE(markup.isFrozen());
    EXPECT_FALSE(recorder->frozen);
    EXPECT_FALSE(overlays.freezeFrame);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(toasts.shown.isEmpty());
}

TEST_F(MarkupControllerTest, AStillThatArrivesAfterAThawIsNotShown)
{
    record();
    const auto held = std::make_shared<HeldStillRecorder>();
    activeRecording.setRecorder(held);
    markup.toggleFreeze(true);
    ASSERT_TRUE(held->frozen);
    markup.toggleFreeze(false);
    EXPECT_FALSE(held->frozen);

    held->handOver(QImage(32, 32, QImage::Format_RGB32));
    QCoreApplication::processEvents();
    EXPECT_FALSE(overlays.freezeFrame);

    // A still that arrives while frozen is shown; by then the late one was
    // long delivered.
    markup.toggleFreeze(true);
    held->handOver(QImage(48, 48, QImage::Format_RGB32));
    ASSERT_TRUE(test::waitFor([&] { return overlays.freezeFrame.has_value(); }));
    EXPECT_EQ(overlays.freezeImage.size(), QSize(48, 48));
    EXPECT_TRUE(toasts.shown.isEmpty());
}

TEST_F(MarkupControllerTest, AFailedStillThawsAndSaysSo)
{
    record();
    recorder->still = QImage();
    markup.toggleFreeze(true);
    ASSERT_TRUE(test::waitFor([&] { return !markup.isFrozen(); }));
    EXPECT_FALSE(recorder->frozen);
    EXPECT_FALSE(overlays.freezeFrame);
    EXPECT_EQ(toastTitles(), QStringList{"Couldn't freeze the screen"});
}

TEST_F(MarkupControllerTest, TheOverlayAsksForTheRecordedAreaAndNamesNotesThere)
{
    markup.setDrawingActive(true);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(markup.isDrawing());

    record();
    markup.setDrawingActive(true);
    EXPECT_TRUE(markup.isDrawing());
    EXPECT_TRUE(overlays.drawingShown);
    EXPECT_TRUE(input.paused);
    ASSERT_TRUE(overlays.hooks.frameRect);
    EXPECT_EQ(overlays.hooks.frameRect(), QRect(10, 20, 800, 600));
    capture.frame.reset();
    EXPECT_FALSE(overlays.hooks.frameRect());

    // The browser looks up the page element under the note.
    bridge.element = ElementHit{QStringLiteral("#buy"), QStringLiteral("button"), std::nullopt};
    const QUuid note = QUuid::createUuid();
    overlays.hooks.notePlaced(QPointF(40, 50), note);
    EXPECT_EQ(bridge.probes, QList{QPointF(40, 50)});
    ASSERT_TRUE(test::waitFor([&] { return overlays.noteSelectors.contains(note); }));
    EXPECT_EQ(overlays.noteSelectors.value(note), "#buy");

    // The overlay erases whenever the eraser becomes the tool, however it
    // was chosen.
    markup.setActiveWheelTool(WheelTool::eraser);
    EXPECT_TRUE(overlays.erasing);
    markup.setActiveWheelTool(WheelTool::marker);
    EXPECT_FALSE(overlays.erasing);

    overlays.hooks.escapePressed();
    EXPECT_FALSE(markup.isDrawing());
    EXPECT_FALSE(overlays.drawingShown);
    EXPECT_FALSE(input.paused);
}

TEST_F(MarkupControllerTest, ClickThroughComesWithKeptDrawingsAndLetsInputThrough)
{
    record();
    markup.setDrawingActive(true);
    ASSERT_TRUE(input.paused);

    markup.changeDrawClickThrough(true);
    EXPECT_TRUE(markup.drawClickThrough());
    EXPECT_TRUE(markup.drawKeepVisible());
    EXPECT_TRUE(overlays.pinNewStrokes);
    EXPECT_EQ(overlays.pinVisibleCalls, 1);
    EXPECT_TRUE(overlays.passive);
    EXPECT_FALSE(input.paused);

    // Letting drawings fade takes click-through with it.
    markup.changeDrawKeepVisible(false);
    EXPECT_FALSE(markup.drawKeepVisible());
    EXPECT_FALSE(markup.drawClickThrough());
    EXPECT_FALSE(overlays.pinNewStrokes);
    EXPECT_EQ(overlays.unpinAllCalls, 1);
    EXPECT_FALSE(overlays.passive);
    EXPECT_TRUE(input.paused);
}

TEST_F(MarkupControllerTest, TheBarsToggleSaysWhatItDid)
{
    markup.toggleMarkup(false);
    EXPECT_FALSE(markup.isDrawing());
    EXPECT_EQ(toastTitles(), QStringList{"Start recording first to use markup tools"});

    record();
    toasts.shown.clear();
    markup.setActiveWheelTool(WheelTool::circle);
    markup.setDrawColorHex(QStringLiteral("FFD84A"));
    markup.toggleMarkup(false);
    EXPECT_TRUE(markup.isDrawing());
    EXPECT_TRUE(markup.sketchOnce());
    EXPECT_EQ(markup.drawTool(), ShapeKind::ellipse);
    markup.toggleMarkup(false);
    EXPECT_FALSE(markup.isDrawing());
    EXPECT_EQ(toastTitles(), (QStringList{"Circle sketch on · Yellow", "Circle sketch off"}));

    // A one-shot sketch ends with its stroke.
    markup.toggleMarkup(false);
    overlays.hooks.strokeFinished();
    EXPECT_FALSE(markup.isDrawing());
    markup.toggleMarkup(true);
    overlays.hooks.strokeFinished();
    EXPECT_TRUE(markup.isDrawing());
}

TEST_F(MarkupControllerTest, TheWheelNeedsARecordingAndKeepsItsClicksOutOfTheLog)
{
    markup.showToolWheel();
    EXPECT_FALSE(toolWheel.open_);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(toastTitles(), QStringList{"Not recording"});

    record();
    settings.setToolWheelStyle(ToolWheelStyle::classic);
    markup.showToolWheel();
    ASSERT_TRUE(toolWheel.open_);
    EXPECT_TRUE(input.paused);
    toolWheel.request.pickTool(WheelTool::rectangle);
    toolWheel.request.pickTool(WheelTool::eraser);
    EXPECT_EQ(markup.drawTool(), ShapeKind::rectangle);
    EXPECT_TRUE(markup.drawErasing());
    EXPECT_EQ(markup.currentDrawingTool().kind, ShapeKind::rectangle);
    EXPECT_TRUE(markup.isDrawing());
    toolWheel.close();
    EXPECT_TRUE(input.paused);

    markup.setDrawClickThrough(true);
    markup.showToolWheel();
    toolWheel.close();
    EXPECT_FALSE(input.paused);
}

TEST_F(MarkupControllerTest, PuttingTheToolsAwayThawsAndEndsTheDrawing)
{
    record();
    markup.toggleFreeze(true);
    markup.changeDrawClickThrough(true);
    markup.setDrawingActive(true);
    markup.putAwayRecordingTools();
    EXPECT_FALSE(markup.isFrozen());
    EXPECT_FALSE(recorder->frozen);
    EXPECT_FALSE(markup.isDrawing());
    EXPECT_FALSE(markup.drawClickThrough());
    EXPECT_FALSE(overlays.drawingShown);
    EXPECT_FALSE(input.paused);
    // The strokes stay for the recording's end to clear.
    EXPECT_EQ(overlays.clears, 0);
}
