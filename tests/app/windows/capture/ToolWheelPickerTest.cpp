#include "support/AppFakes.h"
#include "support/WaitFor.h"

#include "model/SketchPalette.h"
#include "ui/wheel/ToolPie.h"
#include "ui/wheel/ToolPiePointer.h"
#include "ui/wheel/ToolPieView.h"
#include "ui/wheel/ToolWheel.h"
#include "ui/wheel/ToolWheelController.h"
#include "ui/wheel/ToolWheelView.h"

#include "platform/input/InputTap.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tollix;

namespace {

constexpr double pi = std::numbers::pi;

QPointF at(QPointF centre, double distance, double degrees)
{
    const double a = degrees * pi / 180;
    return centre + QPointF(distance * std::sin(a), -distance * std::cos(a));
}

const QList<WheelTool> pieTools{WheelTool::pen, WheelTool::marker, WheelTool::rectangle,
                                WheelTool::circle, WheelTool::text};
const QList<WheelTool> wheelTools{WheelTool::pen,    WheelTool::marker, WheelTool::rectangle,
                                  WheelTool::eraser, WheelTool::circle, WheelTool::text};

} // namespace

TEST(ToolPiePointer, ZonesAroundTheCentre)
{
    const struct
    {
        double distance;
        bool disc;
        std::optional<int> colour;
        std::optional<int> aimed;
        bool paused;
    } cases[] = {
        {0, true, std::nullopt, std::nullopt, true}, {14.5, true, std::nullopt, std::nullopt, true},
        {14.6, false, 1, std::nullopt, true},        {30, false, 1, std::nullopt, true},
        {30.5, false, std::nullopt, 1, false},       {400, false, std::nullopt, 1, false},
    };
    ToolPiePointer pointer;
    for (const auto &c : cases) {
        pointer.update(5, at(ToolPie::centre, c.distance, 90), ToolPie::centre);
        EXPECT_EQ(pointer.hoveringDisc(), c.disc) << c.distance;
        EXPECT_EQ(pointer.hoveredColorIndex(), c.colour) << c.distance;
        EXPECT_EQ(pointer.aimedIndex(), c.aimed) << c.distance;
        EXPECT_EQ(pointer.needle().paused(), c.paused) << c.distance;
    }
    pointer.update(0, at(ToolPie::centre, 100, 0), ToolPie::centre);
    EXPECT_FALSE(pointer.aimedIndex());

    pointer.reset();
    EXPECT_FALSE(pointer.aimedIndex());
    EXPECT_EQ(pointer.needle().degrees(), 0);
    EXPECT_TRUE(pointer.needle().paused());
}

TEST(ToolPiePointer, TheNeedleIgnoresTurnsUnderAQuarterDegree)
{
    ToolPieNeedle needle;
    QSignalSpy turns(&needle, &ToolPieNeedle::degreesChanged);
    QSignalSpy pauses(&needle, &ToolPieNeedle::pausedChanged);
    needle.update(90, true);
    needle.update(90.2, true);
    EXPECT_EQ(needle.degrees(), 90);
    needle.update(90.25, false);
    EXPECT_EQ(needle.degrees(), 90.25);
    needle.update(359.9, false);
    // No wrapping at 360: this is a large turn.
    needle.update(0.1, false);
    EXPECT_DOUBLE_EQ(needle.degrees(), 0.1);
    EXPECT_EQ(turns.count(), 4);
    EXPECT_EQ(pauses.count(), 1);
}

TEST(ToolPie, ClicksPickByRingThenDirection)
{
    const QPointF c = ToolPie::centre;
    const struct
    {
        const char *name;
        QList<WheelTool> tools;
        QPointF point;
        PickerTap tap;
    } cases[] = {
        {"centre disc", pieTools, c + QPointF(10, 0), PickerTap::dismiss()},
        {"purple, left", pieTools, c + QPointF(-20, 0), PickerTap::color("845DF9")},
        {"red, up", pieTools, c + QPointF(0, -25), PickerTap::color("FF4554")},
        {"marker, right", pieTools, c + QPointF(100, 0), PickerTap::pick(WheelTool::marker)},
        {"rectangle, down (tie)", pieTools, c + QPointF(0, 100),
         PickerTap::pick(WheelTool::rectangle)},
        {"far corner", pieTools, QPointF(0, 0), PickerTap::pick(WheelTool::text)},
        {"no tools", {}, c + QPointF(100, 0), PickerTap::dismiss()},
    };
    for (const auto &k : cases)
        EXPECT_EQ(ToolPie::tap(k.tools, k.point), k.tap) << k.name;
}

TEST(ToolPie, TipsNameTheColourAndTheSelection)
{
    EXPECT_EQ(ToolPie::tipText(0, false, "FF3B30"), "Pick red color · Selected");
    EXPECT_EQ(ToolPie::tipText(1, false, "FF3B30"), "Pick black color");
    EXPECT_EQ(ToolPie::tipText(std::nullopt, true, "FF3B30"),
              "Selected color · Red · Press to close picker");
    EXPECT_EQ(ToolPie::tipText(std::nullopt, false, "FF3B30"), std::nullopt);
    EXPECT_EQ(ToolPie::toolDescription(WheelTool::marker), "Add a broad translucent highlight");
    EXPECT_EQ(ToolPie::pillCentre(5, 0), QPointF(220, 80));
}

TEST(ToolWheel, ClicksCallExactlyOneAction)
{
    const QPointF classic(210, 210);
    const QPointF modern(360, 250);
    const struct
    {
        const char *name;
        ToolWheelStyle style;
        QPointF point;
        PickerTap tap;
    } cases[] = {
        {"eraser below", ToolWheelStyle::classic, QPointF(210, 310),
         PickerTap::pick(WheelTool::eraser)},
        {"centre", ToolWheelStyle::classic, classic, PickerTap::dismiss()},
        {"between the rings", ToolWheelStyle::classic, at(classic, 80, 0), PickerTap::dismiss()},
        {"corner", ToolWheelStyle::classic, QPointF(1, 1), PickerTap::dismiss()},
        {"first colour as listed", ToolWheelStyle::classic, at(classic, 60, 0),
         PickerTap::color("FF3B30")},
        {"custom swatch", ToolWheelStyle::classic, at(classic, 60, 320), PickerTap::customColor()},
        {"modern pill", ToolWheelStyle::modern, at(modern, 153, 0), PickerTap::dismiss()},
        {"modern direction of the pill", ToolWheelStyle::modern, at(modern, 120, 0),
         PickerTap::pick(WheelTool::pen)},
    };
    for (const auto &k : cases)
        EXPECT_EQ(ToolWheel::tap(k.style, wheelTools, toolWheelColors(), k.point), k.tap) << k.name;
}

TEST(ToolWheel, LabelsReadUprightAndTheModernMarkMatchesIgnoringCase)
{
    const struct
    {
        double degrees;
        double turned;
    } labels[] = {{0, 0}, {60, 60}, {90, 90}, {120, 300}, {180, 360}, {240, 420}, {270, 270}};
    for (const auto &label : labels)
        EXPECT_NEAR(ToolWheel::labelRotation(label.degrees * pi / 180) * 180 / pi, label.turned,
                    1e-9)
            << label.degrees;

    EXPECT_EQ(ToolWheel::markedColorIndex(toolWheelColors(), "ff9500"), 1);
    EXPECT_EQ(ToolWheel::markedColorIndex(toolWheelColors(), "#FF9500"), std::nullopt);
    EXPECT_EQ(ToolWheel::markedColorIndex(toolWheelColors(), " FF9500"), std::nullopt);
}

TEST(ToolWheel, CheckerboardCellsStartFilledAtTheTopLeft)
{
    const QPainterPath classic = ToolWheel::checkerboard(QRectF(0, 0, 420, 420), 105);
    // Each square is one move and four lines.
    EXPECT_EQ(classic.elementCount() / 5, 5513);
    EXPECT_TRUE(classic.contains(QPointF(2, 2)));
    EXPECT_FALSE(classic.contains(QPointF(6, 2)));
    const QPainterPath modern = ToolWheel::checkerboard(QRectF(0, 0, 720, 500), 180);
    EXPECT_EQ(modern.elementCount() / 5, 180 * 125 / 2);
    EXPECT_TRUE(ToolWheel::checkerboard(QRectF(), 105).isEmpty());
}

TEST(ToolWheel, RingSectorsKeepTheirGapAtTheMiddleRadius)
{
    // Nine colour segments of the classic ring: 2 degrees between the
    // rounded shapes of neighbours at radius 57.
    const QPointF c(210, 210);
    const QPainterPath first = ToolWheel::sectorShape(c, 43.7, 70.3, 9, 0, 3, 2);
    const QPainterPath second = ToolWheel::sectorShape(c, 43.7, 70.3, 9, 1, 3, 2);
    EXPECT_TRUE(first.contains(at(c, 57, 18.5)));
    EXPECT_FALSE(first.contains(at(c, 57, 19.5)));
    EXPECT_FALSE(second.contains(at(c, 57, 20.5)));
    EXPECT_TRUE(second.contains(at(c, 57, 21.5)));
    // One segment alone runs round the ring with its gap at the bottom.
    const QPainterPath alone = ToolWheel::sectorShape(c, 43.7, 70.3, 1, 0, 3, 2);
    EXPECT_TRUE(alone.contains(at(c, 57, 0)));
    EXPECT_TRUE(alone.contains(at(c, 57, 170)));
    EXPECT_FALSE(alone.contains(at(c, 57, 180)));
}

namespace {

// The picker off screen: no display watch, the pointer where the test puts
// it, and every callback recorded.
class ToolWheelPicker : public ::testing::Test
{
protected:
    ToolWheelPicker()
        : controller(
              &toasts, [] { return ToastPosition::bottomRight; }, environment())
    {}

    ToolWheelController::Environment environment()
    {
        ToolWheelController::Environment stand_ins;
        stand_ins.pointer = [this] { return pointer; };
        stand_ins.watchPresses = [](platform::InputTapHandlers) {
            return std::shared_ptr<platform::InputTap>();
        };
        return stand_ins;
    }

    ToolWheelRequest request(ToolWheelStyle style)
    {
        ToolWheelRequest made;
        made.style = style;
        made.tools = style == ToolWheelStyle::pie ? pieTools : wheelTools;
        made.colors = toolWheelColors();
        made.tool = WheelTool::pen;
        made.colorHex = "FF3B30";
        made.pickTool = [this](WheelTool tool) { events << "tool " + toText(tool); };
        made.pickColor = [this](const QString &hex) { events << "color " + hex; };
        made.pickCustomColor = [this] { events << "custom"; };
        made.closed = [this] { events << "closed"; };
        return made;
    }

    QPointF centre() const { return QRectF(controller.window()->geometry()).center(); }

    QPointF pointer{800, 500};
    test::FakeToasts toasts;
    ToolWheelController controller;
    QStringList events;
};

} // namespace

TEST_F(ToolWheelPicker, OpensSizedForItsStyleAtThePointer)
{
    const struct
    {
        ToolWheelStyle style;
        QSize size;
    } cases[] = {{ToolWheelStyle::pie, {440, 420}},
                 {ToolWheelStyle::classic, {420, 420}},
                 {ToolWheelStyle::modern, {720, 500}}};
    for (const auto &c : cases) {
        controller.open(request(c.style));
        ASSERT_TRUE(controller.isOpen());
        EXPECT_EQ(controller.window()->size(), c.size);
        EXPECT_TRUE(controller.window()->isVisible());
    }
    // Each new opening closed the one before, once.
    EXPECT_EQ(events, QStringList({"closed", "closed"}));
    controller.close();
    controller.close();
    EXPECT_EQ(events.count("closed"), 3);
}

TEST_F(ToolWheelPicker, DigitsPickListedToolsWithAToast)
{
    controller.open(request(ToolWheelStyle::pie));
    EXPECT_FALSE(controller.handleKey(Qt::Key_6));
    EXPECT_TRUE(controller.isOpen());
    QTest::keyClick(controller.window(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(events, QStringList({"tool rectangle", "closed"}));
    ASSERT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(toasts.shown.first().title, "Rectangle sketch on");
    EXPECT_EQ(toasts.shown.first().symbol, "pencil.tip");
    EXPECT_EQ(toasts.shown.first().position, ToastPosition::bottomRight);
    EXPECT_EQ(toasts.shown.first().duration, 1.4);

    events.clear();
    controller.open(request(ToolWheelStyle::classic));
    EXPECT_TRUE(controller.handleKey(Qt::Key_6));
    EXPECT_EQ(events, QStringList({"tool eraser", "closed"}));
}

TEST_F(ToolWheelPicker, EscapeClosesTheMarkupStripToo)
{
    int stripCloses = 0;
    controller.setCloseMarkupStrip([&] { ++stripCloses; });
    controller.open(request(ToolWheelStyle::modern));
    QTest::keyClick(controller.window(), Qt::Key_Escape);
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(stripCloses, 1);
    EXPECT_EQ(events, QStringList({"closed"}));
}

TEST_F(ToolWheelPicker, ClicksElsewhereCloseOrFlickPickInThePie)
{
    using platform::PointerButton;
    controller.open(request(ToolWheelStyle::pie));
    controller.handleOutsidePress(PointerButton::left, centre() + QPointF(10, 0));
    // Inside the picker the view handles the click.
    EXPECT_TRUE(controller.isOpen());

    const QPointF farRight = centre() + QPointF(600, 0);
    controller.handleOutsidePress(PointerButton::right, farRight);
    EXPECT_EQ(events, QStringList({"closed"}));

    events.clear();
    controller.open(request(ToolWheelStyle::pie));
    controller.handleOutsidePress(PointerButton::left, centre() + QPointF(600, 0));
    EXPECT_EQ(events, QStringList({"tool marker", "closed"}));
    EXPECT_EQ(toasts.shown.last().title, "Marker sketch on");

    events.clear();
    controller.open(request(ToolWheelStyle::classic));
    controller.handleOutsidePress(PointerButton::left, centre() + QPointF(0, 600));
    EXPECT_EQ(events, QStringList({"closed"}));
}

TEST_F(ToolWheelPicker, TheAimedToolNeedsToBeBeyondTheRing)
{
    controller.open(request(ToolWheelStyle::pie));
    EXPECT_EQ(controller.aimedTool(centre() + QPointF(0, 29)), std::nullopt);
    EXPECT_EQ(controller.aimedTool(centre() + QPointF(0, 31)), WheelTool::rectangle);
    // The pointer poll feeds the pie's pointer state from root positions.
    controller.updatePointer(centre() + QPointF(-100, 0));
    EXPECT_EQ(controller.pointer().aimedIndex(), 4);
}

TEST_F(ToolWheelPicker, ColourPicksKeepThePickerOpenAndNameTheColour)
{
    controller.open(request(ToolWheelStyle::classic));
    QWidget *view = controller.window()->findChild<ToolWheelView *>();
    ASSERT_TRUE(view);
    // The third wheel colour, Yellow, at 80 degrees on the colour ring.
    QTest::mouseClick(view, Qt::LeftButton, {}, at(QPointF(210, 210), 57, 80).toPoint());
    EXPECT_TRUE(controller.isOpen());
    EXPECT_EQ(events, QStringList({"color FFCC00"}));
    EXPECT_EQ(toasts.shown.last().title, "Sketch color · Yellow");
    EXPECT_EQ(static_cast<ToolWheelView *>(view)->options().selectedColorHex, "FFCC00");

    const struct
    {
        ToolWheelStyle style;
        QString hex;
        QString name;
    } names[] = {
        {ToolWheelStyle::classic, " ffcc00", "Yellow"},
        {ToolWheelStyle::classic, "123456", "Black"},
        {ToolWheelStyle::pie, "FFCC00", "Yellow"},
        {ToolWheelStyle::pie, "FF3B30", "Red"},
    };
    for (const auto &n : names) {
        controller.open(request(n.style));
        EXPECT_EQ(controller.colorName(n.hex), n.name) << n.hex.toStdString();
    }

    // The custom swatch only tells the owner.
    events.clear();
    controller.open(request(ToolWheelStyle::classic));
    view = controller.window()->findChild<ToolWheelView *>();
    QTest::mouseClick(view, Qt::LeftButton, {}, at(QPointF(210, 210), 57, 320).toPoint());
    EXPECT_EQ(events, QStringList({"closed", "custom"}));
    EXPECT_TRUE(controller.isOpen());
}

TEST_F(ToolWheelPicker, ThePieViewDismissesAtItsCentre)
{
    controller.open(request(ToolWheelStyle::pie));
    auto *pie = controller.window()->findChild<ToolPieView *>();
    ASSERT_TRUE(pie);
    QTest::mouseClick(pie, Qt::LeftButton, {}, QPoint(220, 210));
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(events, QStringList({"closed"}));
}

TEST(ToolWheelViewHover, HighlightFollowsTheTargetAndClearsOnLeaving)
{
    ToolWheelView view(
        {ToolWheelStyle::classic, wheelTools, toolWheelColors(), WheelTool::pen, "FF3B30"});
    view.hover(at(QPointF(210, 210), 60, 2));
    EXPECT_EQ(view.hoveredHit(), ToolWheelGeometry::Hit::ofColor(0));
    view.hover(at(QPointF(210, 210), 55, 10));
    EXPECT_EQ(view.hoveredHit(), ToolWheelGeometry::Hit::ofColor(0));
    view.hover(std::nullopt);
    EXPECT_FALSE(view.hoveredHit());
}

TEST(ToolWheelViewAccessibility, ColourSegmentsAreNamedAfterTheirColours)
{
    // A colour that cannot be drawn still carries its name.
    QList<NamedColor> colors = toolWheelColors().mid(0, 2);
    colors.append({QStringLiteral("Plum"), QStringLiteral("8E4G85")});
    const struct
    {
        const char *name;
        QList<NamedColor> colors;
        QStringList names;
    } cases[] = {
        {"three colours", colors, {"Red", "Orange", "Plum", "Custom colour"}},
        {"no colours", {}, {"Custom colour"}},
    };
    for (const auto &c : cases) {
        for (ToolWheelStyle style : {ToolWheelStyle::classic, ToolWheelStyle::modern}) {
            SCOPED_TRACE(std::string(c.name) + " " + toText(style).toStdString());
            ToolWheelView view({style, wheelTools, c.colors, WheelTool::pen, "FF3B30"});
            QAccessibleInterface *wheel = QAccessible::queryAccessibleInterface(&view);
            ASSERT_TRUE(wheel);
            EXPECT_EQ(wheel->text(QAccessible::Name), "Tool wheel");
            ASSERT_EQ(wheel->childCount(), c.names.size());
            const QPointF centre = ToolWheelGeometry::wheelLayout(style).centre;
            const double middle = 0.3 * ToolWheelGeometry::wheelLayout(style).radius;
            for (int i = 0; i < c.names.size(); ++i) {
                QAccessibleInterface *segment = wheel->child(i);
                ASSERT_TRUE(segment);
                EXPECT_EQ(segment->text(QAccessible::Name), c.names.at(i));
                EXPECT_EQ(segment->role(), QAccessible::Button);
                EXPECT_EQ(segment->parent(), wheel);
                EXPECT_EQ(wheel->indexOfChild(segment), i);
                // Where the segment is painted is where it is found.
                const QPoint inside =
                    view.mapToGlobal(at(centre, middle, i * 360.0 / c.names.size()).toPoint());
                EXPECT_TRUE(segment->rect().contains(inside));
                EXPECT_EQ(wheel->childAt(inside.x(), inside.y()), segment);
            }
            EXPECT_EQ(wheel->childAt(view.mapToGlobal(centre.toPoint()).x(),
                                     view.mapToGlobal(centre.toPoint()).y()),
                      nullptr);
        }
    }
}

TEST(ToolWheelViewHover, AColourSegmentEasesIntoAndOutOfItsHoveredLook)
{
    ToolWheelView view(
        {ToolWheelStyle::classic, wheelTools, toolWheelColors(), WheelTool::pen, "FF3B30"});
    const QPointF centre(210, 210);
    // Hidden, a segment takes its look at once.
    view.hover(at(centre, 60, 2));
    EXPECT_EQ(view.colorHover(0), 1);
    view.hover(std::nullopt);
    EXPECT_EQ(view.colorHover(0), 0);

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto easings = [&view] {
        QList<std::pair<double, double>> running;
        for (const QVariantAnimation *easing : view.findChildren<QVariantAnimation *>()) {
            EXPECT_EQ(easing->duration(), 120);
            EXPECT_EQ(easing->easingCurve().type(), QEasingCurve::OutCubic);
            running.append({easing->startValue().toDouble(), easing->endValue().toDouble()});
        }
        return running;
    };
    view.hover(at(centre, 60, 2));
    EXPECT_EQ(easings(), (QList<std::pair<double, double>>{{0, 1}}));
    ASSERT_TRUE(test::waitFor([&] { return view.colorHover(0) == 1 && easings().isEmpty(); }));

    // Moving on to the next colour eases one segment out and the other in.
    view.hover(at(centre, 60, 40));
    ASSERT_EQ(view.hoveredHit(), ToolWheelGeometry::Hit::ofColor(1));
    auto both = easings();
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (QList<std::pair<double, double>>{{0, 1}, {1, 0}}));
    ASSERT_TRUE(test::waitFor(
        [&] { return view.colorHover(0) == 0 && view.colorHover(1) == 1 && easings().isEmpty(); }));
    // Tools have a look of their own; leaving the ring for one eases out.
    view.hover(at(centre, 0.7 * 190, 0));
    ASSERT_TRUE(test::waitFor([&] { return view.colorHover(1) == 0; }));
}
