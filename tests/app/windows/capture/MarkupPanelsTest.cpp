#include "support/AppFakes.h"
#include "support/ManualClock.h"
#include "ui/markup/DrawPanel.h"
#include "ui/markup/DrawingOverlay.h"
#include "ui/markup/DrawingPanels.h"
#include "ui/markup/FreezeOverlay.h"
#include "ui/markup/StrokePainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// Two screens side by side, the right one taller.
const QList<QRect> twoScreens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1200)};

class MarkupPanels : public ::testing::TestWithParam<bool>
{
protected:
    MarkupPanels()
    {
        overlay.setSurfaces(&panels);
        hooks.frameRect = [] { return std::optional<QRect>(QRect(0, 0, 3200, 1200)); };
        hooks.tool = [this] { return tool; };
        overlay.setHooks(hooks);
    }
    ~MarkupPanels() override { overlay.hide(); }

    bool compositing() const { return GetParam(); }
    DrawPanel *panel(int index) const { return panels.panels().at(index); }

    void drag(QList<QPointF> points)
    {
        panels.pointerPressed(points.takeFirst());
        for (const QPointF &point : points)
            panels.pointerDragged(point);
        panels.pointerReleased(points.isEmpty() ? QPointF() : points.last());
    }

    test::ManualClock clock;
    test::ManualTimers timers;
    DrawingOverlay overlay{clock, timers};
    DrawingPanels panels{overlay, {[] { return twoScreens; }, [this] { return compositing(); }}};
    DrawingOverlay::DrawingHooks hooks;
    MarkupOverlays::DrawingTool tool{ShapeKind::freehand, QStringLiteral("FF3B30"), 6.0};
};

QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(CompositorOrNot, MarkupPanels, ::testing::Bool());

TEST_P(MarkupPanels, OneWindowPerScreenDrawsTheStrokesCrossingIt)
{
    overlay.show();
    ASSERT_EQ(panels.panels().size(), 2);
    EXPECT_EQ(panel(1)->geometry(), twoScreens[1]);
    EXPECT_EQ(panel(0)->testAttribute(Qt::WA_TranslucentBackground), compositing());

    // From the left screen into the right one.
    drag({{1800, 500}, {2100, 500}});
    ASSERT_EQ(overlay.strokes().size(), 1);
    const QImage left = render(*panel(0));
    const QImage right = render(*panel(1));
    EXPECT_EQ(QColor(left.pixel(1850, 500)), QColor(0xFF, 0x3B, 0x30));
    EXPECT_EQ(QColor(right.pixel(100, 500)), QColor(0xFF, 0x3B, 0x30));
    EXPECT_EQ(qAlpha(right.pixel(100, 600)), 0);
}

TEST_P(MarkupPanels, WithoutACompositorTheWindowShowsOnlyItsStrokes)
{
    overlay.show();
    tool.kind = ShapeKind::rectangle;
    drag({{480, 270}, {960, 540}});
    panel(0)->refreshShape();
    const QRegion shown = panel(0)->visibleRegion();
    if (compositing()) {
        EXPECT_TRUE(shown.isEmpty());
        return;
    }
    EXPECT_TRUE(shown.contains(QPoint(480, 400)));
    EXPECT_TRUE(shown.contains(QPoint(700, 540)));
    // The inside of the rectangle shows the desktop.
    EXPECT_FALSE(shown.contains(QPoint(700, 400)));
    EXPECT_FALSE(shown.contains(QPoint(100, 100)));

    // An open note field is part of what shows; a faded stroke is not.
    tool.kind = ShapeKind::text;
    panels.pointerPressed({100, 800});
    panel(0)->refreshShape();
    EXPECT_TRUE(panel(0)->visibleRegion().contains(QPoint(150, 800)));
    panels.closeNoteFields();
    for (int frame = 0; frame < 600; ++frame) {
        clock.advance(1.0 / 60);
        timers.advance(1.0 / 60);
    }
    panel(0)->refreshShape();
    EXPECT_TRUE(panel(0)->visibleRegion().isEmpty());
}

TEST_P(MarkupPanels, TheTextToolTypesNotesInAFieldOnTheClickedScreen)
{
    overlay.show();
    tool.kind = ShapeKind::text;
    panels.pointerPressed({2000, 300});
    ASSERT_TRUE(panel(1)->hasNoteField());
    EXPECT_FALSE(panel(0)->hasNoteField());
    NoteField *field = panel(1)->noteField();
    EXPECT_EQ(field->geometry(), QRect(80, 287, 240, 26));
    EXPECT_EQ(field->placeholderText(), "Type a note · Return to place · Esc to cancel");

    // Return in an empty field places nothing.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(panel(1)->hasNoteField());
    EXPECT_TRUE(overlay.strokes().isEmpty());

    panels.pointerPressed({2000, 300});
    QTest::keyClicks(panel(1)->noteField(), QStringLiteral("Total is wrong"));
    // A click elsewhere places the open note and opens a new field there.
    panels.pointerPressed({2500, 600});
    ASSERT_EQ(overlay.strokes().size(), 1);
    EXPECT_EQ(overlay.strokes()[0].text, "Total is wrong");
    EXPECT_EQ(overlay.strokes()[0].points, QList<QPointF>{QPointF(2000, 300)});
    ASSERT_TRUE(panel(1)->hasNoteField());

    // Escape drops the field without placing it; the next one calls the hook.
    int escapes = 0;
    hooks.escapePressed = [&] { ++escapes; };
    overlay.setHooks(hooks);
    QTest::keyClicks(panel(1)->noteField(), QStringLiteral("dropped"));
    overlay.escapePressed();
    EXPECT_FALSE(panel(1)->hasNoteField());
    EXPECT_EQ(overlay.strokes().size(), 1);
    EXPECT_EQ(escapes, 0);
    overlay.escapePressed();
    EXPECT_EQ(escapes, 1);
}

TEST_P(MarkupPanels, TheEraserAndClickThroughNeverStartAStroke)
{
    overlay.show();
    drag({{100, 100}, {300, 100}});
    overlay.setErasing(true);
    drag({{500, 500}, {600, 600}});
    EXPECT_EQ(overlay.strokes().size(), 1);
    EXPECT_FALSE(overlay.inProgress());
    drag({{200, 104}, {200, 110}});
    EXPECT_TRUE(overlay.strokes().isEmpty());

    overlay.setErasing(false);
    overlay.setPassive(true);
    drag({{100, 100}, {300, 100}});
    EXPECT_TRUE(overlay.strokes().isEmpty());
}

TEST(MarkupPainting, ColoursWidthsAndArrowHeads)
{
    struct ColourCase
    {
        const char *hex;
        QColor colour;
    };
    for (const ColourCase &c :
         {ColourCase{"F00", QColor(255, 0, 0)}, ColourCase{"#F00", QColor(255, 0, 0)},
          ColourCase{"#845DF9", QColor(0x84, 0x5D, 0xF9)},
          ColourCase{"nonsense", QColor(0, 0, 0)}}) {
        SCOPED_TRACE(c.hex);
        const QColor colour = overlayColor(QString::fromUtf8(c.hex), 0.5);
        EXPECT_EQ(colour.rgb(), c.colour.rgb());
        EXPECT_NEAR(colour.alphaF(), 0.5, 0.01);
    }

    LiveStroke marker;
    marker.kind = ShapeKind::marker;
    marker.lineWidth = 4;
    EXPECT_EQ(StrokePainter::paintedWidth(marker), 14);
    LiveStroke pen;
    pen.lineWidth = 1;
    EXPECT_EQ(StrokePainter::paintedWidth(pen), 2);
    EXPECT_EQ(StrokePainter::arrowHeadLength(2), 10);
    EXPECT_EQ(StrokePainter::arrowHeadLength(5), 15);

    // A marker is see-through: 38 % of its opacity.
    marker.colorHex = QStringLiteral("000000");
    marker.points = {{10, 50}, {190, 50}};
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        StrokePainter(painter, QPointF(0, 0)).paint(marker, 1.0);
    }
    EXPECT_NEAR(qAlpha(image.pixel(100, 50)), 0.38 * 255, 2);
    EXPECT_NEAR(qAlpha(image.pixel(100, 56)), 0.38 * 255, 2);
    EXPECT_EQ(qAlpha(image.pixel(100, 60)), 0);
}

TEST(MarkupFreeze, OnePictureStretchedOverItsArea)
{
    int shown = 0;
    FreezeOverlay freeze([&] { ++shown; });
    QImage first(100, 50, QImage::Format_RGB32);
    first.fill(Qt::red);
    QImage second(640, 100, QImage::Format_RGB32);
    second.fill(Qt::blue);
    freeze.show(first, QRect(10, 20, 400, 300));
    freeze.show(second, QRect(10, 20, 320, 200));
    ASSERT_TRUE(freeze.panel());
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(freeze.panel()->geometry(), QRect(10, 20, 320, 200));
    EXPECT_TRUE(freeze.panel()->testAttribute(Qt::WA_ShowWithoutActivating));
    const QImage painted = render(*freeze.panel());
    EXPECT_EQ(QColor(painted.pixel(0, 0)), QColor(Qt::blue));
    EXPECT_EQ(QColor(painted.pixel(319, 199)), QColor(Qt::blue));

    // Too thin to show: the earlier picture goes and nothing replaces it.
    freeze.show(first, QRect(0, 0, 1, 200));
    EXPECT_FALSE(freeze.panel());
    EXPECT_EQ(shown, 2);
    freeze.hide();
}
