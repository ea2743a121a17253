#include "app/marking/MarkingController.h"
#include "support/ModelFixture.h"

#include "app/markup/MarkupController.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class MarkupHooks : public test::ModelFixture
{};

} // namespace

TEST_F(MarkupHooks, TheOverlayDrawsWithTheChosenToolAndColour)
{
    AppModel &m = model();
    startDisplayRecording();
    m.markup().setDrawingActive(true);
    ASSERT_TRUE(markup.hooks.tool);
    m.markup().setDrawColorHex(QStringLiteral("845DF9"));
    m.markup().setDrawLineWidth(3);
    struct Case
    {
        WheelTool tool;
        ShapeKind kind;
        bool erasing;
    };
    const Case cases[] = {
        {WheelTool::rectangle, ShapeKind::rectangle, false},
        // The eraser keeps the shape chosen before it.
        {WheelTool::eraser, ShapeKind::rectangle, true},
        {WheelTool::pen, ShapeKind::freehand, false},
        {WheelTool::marker, ShapeKind::marker, false},
        {WheelTool::circle, ShapeKind::ellipse, false},
        {WheelTool::text, ShapeKind::text, false},
    };
    m.markup().setDrawTool(ShapeKind::rectangle);
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.tool));
        m.markup().setActiveWheelTool(c.tool);
        const MarkupOverlays::DrawingTool tool = markup.hooks.tool();
        EXPECT_EQ(tool.kind, c.kind);
        EXPECT_EQ(tool.colorHex, "845DF9");
        EXPECT_EQ(tool.lineWidth, 3);
        EXPECT_EQ(markup.erasing, c.erasing);
    }
    EXPECT_EQ(markup.hooks.frameRect(), QRect(0, 0, 1920, 1080));
}

TEST_F(MarkupHooks, EscapeAndAOneShotSketchEndTheMarkup)
{
    AppModel &m = model();
    startDisplayRecording();
    m.markup().setDrawingActive(true);
    markup.hooks.strokeFinished();
    EXPECT_TRUE(m.markup().isDrawing());
    markup.hooks.escapePressed();
    EXPECT_FALSE(m.markup().isDrawing());

    m.markup().setSketchOnce(true);
    m.markup().setDrawingActive(true);
    markup.hooks.strokeFinished();
    EXPECT_FALSE(m.markup().isDrawing());
}

TEST_F(MarkupHooks, AMarkLetsKeptDrawingsFade)
{
    AppModel &m = model();
    startDisplayRecording();
    m.marking().markBug();
    EXPECT_EQ(markup.unpinAllCalls, 1);
}
