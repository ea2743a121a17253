#include "ui/wheel/ToolWheelGeometry.h"
#include "model/SketchPalette.h"
#include "ui/wheel/ToolWheelKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace tollix;
namespace geometry = tollix::ToolWheelGeometry;

namespace {

constexpr double pi = std::numbers::pi;

// The offset of a point at distance in direction degrees (clockwise from up).
QPointF offset(double distance, double degrees)
{
    const double a = degrees * pi / 180;
    return {distance * std::sin(a), -distance * std::cos(a)};
}

const QList<WheelTool> pieTools{WheelTool::pen, WheelTool::marker, WheelTool::rectangle,
                                WheelTool::circle, WheelTool::text};
const QList<WheelTool> wheelTools{WheelTool::pen,    WheelTool::marker, WheelTool::rectangle,
                                  WheelTool::eraser, WheelTool::circle, WheelTool::text};

} // namespace

TEST(SketchPalette, NearestIndexMatchesExactlyThenByDistance)
{
    const struct
    {
        QString hex;
        int index;
    } cases[] = {
        {"FF4554", 0},  {"ff4554", 0}, {"#FF4554", 0},  {"##FF#4554", 0}, {" \tFF4554 ", 0},
        {"FFFFFF", 2},  {"000000", 1}, {"FF3B30", 0},   {"FF9500", 3},    {"FFCC00", 3},
        {"34C759", 1},  {"007AFF", 4}, {"AF52DE", 4},   {"", 0},          {"FFFFF", 0},
        {"FFFFFFF", 0}, {"GGGGGG", 0}, {"FFFFFF\n", 0}, {"845df9", 4},    {"FFD84A", 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SketchPalette::nearestIndex(c.hex), c.index) << c.hex.toStdString();
}

TEST(SketchPalette, ReadsOnlySixHexDigitsAfterNormalising)
{
    const auto white = SketchPalette::rgbFromHex(" #ff#ffff\t");
    ASSERT_TRUE(white);
    EXPECT_EQ(white->r, 255);
    EXPECT_EQ(white->b, 255);
    const auto red = SketchPalette::rgbFromHex("FF4554");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->g, 0x45);
    for (const char *bad : {"", "FFFFF", "FFFFFFF", "FFFFFG", "FFFFFF\n", "12345é"})
        EXPECT_FALSE(SketchPalette::rgbFromHex(QString::fromUtf8(bad))) << bad;
}

TEST(WheelTool, DigitsTitlesAndTexts)
{
    EXPECT_EQ(wheelToolForShortcut(1), WheelTool::pen);
    EXPECT_EQ(wheelToolForShortcut(6), WheelTool::eraser);
    for (int none : {0, 7, -1})
        EXPECT_FALSE(wheelToolForShortcut(none)) << none;
    for (WheelTool tool : allWheelTools()) {
        EXPECT_EQ(wheelToolForShortcut(wheelToolShortcutNumber(tool)), tool);
        EXPECT_EQ(fromText<WheelTool>(toText(tool)), tool);
    }
    EXPECT_FALSE(fromText<WheelTool>(u"Pen"));
    EXPECT_EQ(wheelToolTitle(WheelTool::rectangle), "Rectangle");
}

TEST(ToolWheelKeys, DigitsPickOnlyListedToolsAndEscapeCloses)
{
    using Kind = ToolWheelKey::Kind;
    const struct
    {
        const char *name;
        const QList<WheelTool> &tools;
        int key;
        ToolWheelKey expected;
    } cases[] = {
        {"3 in the pie", pieTools, Qt::Key_3, {Kind::pick, WheelTool::rectangle}},
        {"6 passes through the pie", pieTools, Qt::Key_6, {}},
        {"6 in the wheel", wheelTools, Qt::Key_6, {Kind::pick, WheelTool::eraser}},
        {"2 in the wheel", wheelTools, Qt::Key_2, {Kind::pick, WheelTool::marker}},
        {"7", wheelTools, Qt::Key_7, {}},
        {"0", wheelTools, Qt::Key_0, {}},
        {"a letter", wheelTools, Qt::Key_A, {}},
        {"shifted 2", wheelTools, Qt::Key_At, {}},
        {"escape", pieTools, Qt::Key_Escape, {Kind::close, WheelTool::pen}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toolWheelKey(c.key, c.tools), c.expected) << c.name;
}

TEST(ToolWheelGeometry, PieColourRingLiesBeyondTheDiscUpToThirty)
{
    const struct
    {
        double distance;
        double degrees;
        std::optional<int> index;
    } cases[] = {
        {14.5, 0, std::nullopt},
        {14.6, 0, 0},
        {30, 0, 0},
        {30.01, 0, std::nullopt},
        {20, 90, 1},
        {20, 180, 3},
        {20, 270, 4},
        {20, 36.1, 1},
        {20, 35.9, 0},
        {20, 324.1, 0},
        {20, 323.9, 4},
        {20, 144, 2},
    };
    for (const auto &c : cases) {
        const QPointF d = offset(c.distance, c.degrees);
        EXPECT_EQ(geometry::pieColorIndex(d.x(), d.y()), c.index)
            << c.distance << " at " << c.degrees;
    }
}

TEST(ToolWheelGeometry, PieToolIsTheNearestDirectionBeyondTheRing)
{
    const struct
    {
        int count;
        double distance;
        double degrees;
        std::optional<int> index;
    } cases[] = {
        {5, 30, 0, std::nullopt},
        {5, 30.5, 0, 0},
        {5, 100, 90, 1},
        // A tie between 2 and 3 goes to the lower index.
        {5, 100, 180, 2},
        {5, 100, 330, 0},
        {6, 100, 90, 1},
        {6, 100, 240, 4},
        {1, 31, 200, 0},
        {0, 100, 0, std::nullopt},
        {5, 5000, 288, 4},
    };
    for (const auto &c : cases) {
        const QPointF d = offset(c.distance, c.degrees);
        EXPECT_EQ(geometry::pieToolIndex(c.count, d.x(), d.y()), c.index)
            << c.count << " tools, " << c.distance << " at " << c.degrees;
    }
}

TEST(ToolWheelGeometry, SectorsAreCentredOnTheirDirections)
{
    const struct
    {
        int count;
        double angle;
        int index;
    } cases[] = {
        {0, 1, 0},  {4, 2 * pi - 1e-9, 0},  {4, pi / 4 - 1e-9, 0},         {4, pi / 4, 1},
        {6, pi, 3}, {9, 320 * pi / 180, 8}, {9, 340 * pi / 180 + 1e-9, 0}, {1, 3, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(geometry::sectorIndex(c.count, c.angle), c.index) << c.count << " @ " << c.angle;
}

TEST(ToolWheelGeometry, WheelHitsByRingAndDirection)
{
    using Hit = geometry::Hit;
    const QPointF classic(210, 210);
    const QPointF modern(360, 250);
    const struct
    {
        const char *name;
        ToolWheelStyle style;
        QPointF point;
        std::optional<Hit> hit;
    } cases[] = {
        {"classic centre", ToolWheelStyle::classic, classic, Hit::ofCurrentColor()},
        {"classic eraser below", ToolWheelStyle::classic, classic + offset(100, 180),
         Hit::ofTool(WheelTool::eraser)},
        {"classic pen above", ToolWheelStyle::classic, classic + offset(189, 0),
         Hit::ofTool(WheelTool::pen)},
        {"classic between the rings", ToolWheelStyle::classic, classic + offset(80, 0),
         std::nullopt},
        {"classic corner", ToolWheelStyle::classic, QPointF(2, 2), std::nullopt},
        {"classic first colour", ToolWheelStyle::classic, classic + offset(60, 0), Hit::ofColor(0)},
        {"classic custom swatch", ToolWheelStyle::classic, classic + offset(60, 320),
         Hit::ofColor(8)},
        {"classic outer colour edge", ToolWheelStyle::classic, classic + offset(70, 40),
         Hit::ofColor(1)},
        {"modern pill itself", ToolWheelStyle::modern, modern + offset(153, 0), std::nullopt},
        {"modern tool zone", ToolWheelStyle::modern, modern + offset(100, 60),
         Hit::ofTool(WheelTool::marker)},
        {"modern colour", ToolWheelStyle::modern, modern + offset(45, 80), Hit::ofColor(2)},
        {"modern disc", ToolWheelStyle::modern, modern + offset(34, 200), Hit::ofCurrentColor()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(geometry::wheelHit(c.style, wheelTools, 8, c.point), c.hit) << c.name;

    EXPECT_FALSE(geometry::wheelHit(ToolWheelStyle::classic, {}, 8, classic + offset(100, 0)));
    // Without colours the swatch runs round the whole ring.
    EXPECT_EQ(geometry::wheelHit(ToolWheelStyle::classic, wheelTools, 0, classic + offset(60, 200)),
              Hit::ofColor(0));
}

TEST(ToolWheelGeometry, ClampedCentreKeepsTheCircleInside)
{
    const QRectF rect(0, 0, 1000, 800);
    EXPECT_EQ(geometry::clampedCenter({500, 400}, 100, rect), QPointF(500, 400));
    EXPECT_EQ(geometry::clampedCenter({10, 790}, 100, rect), QPointF(100, 700));
    EXPECT_EQ(geometry::clampedCenter({10, 10}, 600, rect), QPointF(500, 400));
    EXPECT_EQ(geometry::clampedCenter({10, 10}, 100, QRectF(0, 0, 100, 0)), QPointF(10, 10));
}

TEST(ToolWheelGeometry, PanelOpensAtThePointerInsideItsScreen)
{
    using Area = geometry::ScreenArea;
    const Area left{QRect(0, 0, 1920, 1080), QRect(0, 32, 1920, 1048)};
    const Area right{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)};
    const QSizeF pie(440, 420);
    const QSizeF classic(420, 420);
    const struct
    {
        const char *name;
        QSizeF size;
        QPointF pointer;
        QList<Area> screens;
        QPointF origin;
    } cases[] = {
        {"centred on the pointer", pie, {960, 540}, {left}, {740, 330}},
        // The pie is clamped as a circle of radius 220 into the work area.
        {"near the top left corner", pie, {5, 40}, {left}, {0, 52}},
        {"near the bottom right", classic, {1915, 1075}, {left}, {1500, 660}},
        {"on the second screen's corner", classic, {3190, 1000}, {left, right}, {2780, 604}},
        {"pointer off every screen", classic, {-500, -500}, {left, right}, {0, 32}},
        {"no screen", classic, {100, 100}, {}, {-110, -110}},
        {"screen smaller than the panel",
         classic,
         {50, 50},
         {Area{QRect(0, 0, 300, 300), QRect(0, 0, 300, 300)}},
         {-60, -60}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(geometry::panelOrigin(c.size, c.pointer, c.screens, 0), c.origin) << c.name;
}
