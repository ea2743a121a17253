#include "support/ModelFixture.h"

#include "app/hotkeys/HotKeysController.h"
#include "app/markup/MarkupController.h"
#include "app/recording/ActiveRecording.h"
#include "model/SketchPalette.h"

using namespace tollix;

namespace {

class ToolWheelModel : public test::ModelFixture
{
protected:
    AppModel &recordingModel()
    {
        AppModel &m = model();
        m.activeRecording().setRecordingState(RecordingState::recording);
        return m;
    }
};

} // namespace

TEST_F(ToolWheelModel, NotRecordingRefusesWithAToastAndABeep)
{
    model().markup().showToolWheel();
    EXPECT_FALSE(toolWheel.open_);
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(toasts.shown.size(), 1);
    const Toast &toast = toasts.shown.first();
    EXPECT_EQ(toast.title, "Not recording");
    EXPECT_EQ(toast.subtitle, "The tool wheel is for annotating a live recording");
    EXPECT_EQ(toast.symbol, "record.circle");
    EXPECT_EQ(toast.duration, 1.6);
}

TEST_F(ToolWheelModel, EachStyleOpensWithItsToolsAndTheCurrentChoice)
{
    const QList<WheelTool> pie{WheelTool::pen, WheelTool::marker, WheelTool::rectangle,
                               WheelTool::circle, WheelTool::text};
    const QList<WheelTool> wheel{WheelTool::pen,    WheelTool::marker, WheelTool::rectangle,
                                 WheelTool::eraser, WheelTool::circle, WheelTool::text};
    const struct
    {
        ToolWheelStyle style;
        QList<WheelTool> tools;
        // The pie shows the nearest sketch colour; the wheels the colour itself.
        QString shownHex;
    } cases[] = {
        {ToolWheelStyle::pie, pie, "FFD84A"},
        {ToolWheelStyle::classic, wheel, "FF9500"},
        {ToolWheelStyle::modern, wheel, "FF9500"},
    };
    AppModel &m = recordingModel();
    for (const auto &c : cases) {
        settings.setToolWheelStyle(c.style);
        m.markup().setDrawColorHex("FF9500");
        m.markup().setActiveWheelTool(WheelTool::circle);
        m.markup().showToolWheel();
        ASSERT_TRUE(toolWheel.open_);
        EXPECT_EQ(toolWheel.request.style, c.style);
        EXPECT_EQ(toolWheel.request.tools, c.tools);
        EXPECT_EQ(toolWheel.request.colors, toolWheelColors());
        EXPECT_EQ(toolWheel.request.tool, WheelTool::circle);
        EXPECT_EQ(toolWheel.request.colorHex, c.shownHex);
        EXPECT_EQ(m.markup().drawColorHex(), c.shownHex);
        // Clicks on the wheel stay out of the input log while it is open.
        EXPECT_TRUE(input.paused);
        toolWheel.close();
    }
    EXPECT_EQ(toolWheel.request.colors.first(), (NamedColor{"Red", "FF3B30"}));
}

TEST_F(ToolWheelModel, PickingAToolSetsTheShapeAndTurnsDrawingOn)
{
    const struct
    {
        WheelTool tool;
        ShapeKind kind;
        bool erasing;
    } cases[] = {
        {WheelTool::rectangle, ShapeKind::rectangle, false},
        {WheelTool::circle, ShapeKind::ellipse, false},
        // The eraser keeps the shape kind before it.
        {WheelTool::eraser, ShapeKind::ellipse, true},
        {WheelTool::pen, ShapeKind::freehand, false},
        {WheelTool::marker, ShapeKind::marker, false},
        {WheelTool::text, ShapeKind::text, false},
    };
    AppModel &m = recordingModel();
    settings.setToolWheelStyle(ToolWheelStyle::classic);
    for (const auto &c : cases) {
        m.markup().showToolWheel();
        toolWheel.request.pickTool(c.tool);
        EXPECT_EQ(m.markup().activeWheelTool(), c.tool);
        EXPECT_EQ(m.markup().drawTool(), c.kind);
        EXPECT_EQ(m.markup().drawErasing(), c.erasing);
        EXPECT_TRUE(m.markup().isDrawing());
        EXPECT_TRUE(markup.drawingShown);
        toolWheel.close();
    }
}

TEST_F(ToolWheelModel, ClosingResumesInputLoggingAsTheMarkupAllows)
{
    AppModel &m = recordingModel();
    m.markup().showToolWheel();
    ASSERT_TRUE(input.paused);
    toolWheel.close();
    EXPECT_FALSE(input.paused);

    // While drawing the log stays paused, unless clicks go through.
    m.markup().showToolWheel();
    toolWheel.request.pickTool(WheelTool::pen);
    toolWheel.close();
    EXPECT_TRUE(input.paused);
    m.markup().setDrawClickThrough(true);
    m.markup().showToolWheel();
    toolWheel.close();
    EXPECT_FALSE(input.paused);
}

TEST_F(ToolWheelModel, ColoursArePickedOnTheWheelOrInTheChooser)
{
    AppModel &m = recordingModel();
    settings.setToolWheelStyle(ToolWheelStyle::modern);
    m.markup().showToolWheel();
    toolWheel.request.pickColor("34C759");
    EXPECT_EQ(m.markup().drawColorHex(), "34C759");
    EXPECT_TRUE(toolWheel.open_);

    toolWheel.request.pickCustomColor();
    EXPECT_FALSE(toolWheel.open_);
    EXPECT_EQ(toolWheel.colorChooserHex, "34C759");
    toolWheel.colorChanged("12AB9F");
    EXPECT_EQ(m.markup().drawColorHex(), "12AB9F");

    // Callbacks do nothing once the model is gone.
    const auto pickColor = toolWheel.request.pickColor;
    const auto changed = toolWheel.colorChanged;
    resetModel();
    pickColor("000000");
    changed("000000");
}

TEST_F(ToolWheelModel, TheHotKeyClosesAnOpenWheelWithOneCloseReport)
{
    AppModel &m = recordingModel();
    m.markup().showToolWheel();
    input.paused = true;
    m.hotKeys().handleToolWheelHotKey();
    EXPECT_FALSE(toolWheel.open_);
    EXPECT_FALSE(input.paused);
    m.hotKeys().handleToolWheelHotKey();
    EXPECT_TRUE(toolWheel.open_);
    EXPECT_EQ(toolWheel.openings, 2);
}
