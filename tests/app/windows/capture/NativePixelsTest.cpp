#include "ui/markup/NativePixels.h"

#include <gtest/gtest.h>

using namespace tollix;
using nativepixels::Screen;

namespace {

// A screen at twice the density left of one at one and a half; Qt keeps
// each screen's corner and shrinks its size by the factor.
const QList<Screen> mixedScreens{{QRect(0, 0, 960, 540), 2.0}, {QRect(1920, 0, 1280, 720), 1.5}};

} // namespace

TEST(NativePixels, RectanglesAndPointsGoToAndFromTheServersPixels)
{
    const struct
    {
        const char *name;
        QList<Screen> screens;
        QRect rect;
        QRect native;
    } rects[] = {
        {"no scale",
         {{QRect(0, 0, 1920, 1080), 1.0}},
         QRect(10, 20, 30, 40),
         QRect(10, 20, 30, 40)},
        {"a whole screen at twice", mixedScreens, QRect(0, 0, 960, 540), QRect(0, 0, 1920, 1080)},
        {"a whole screen at one and a half", mixedScreens, QRect(1920, 0, 1280, 720),
         QRect(1920, 0, 1920, 1080)},
        {"part of the second screen", mixedScreens, QRect(2020, 10, 101, 11),
         QRect(2070, 15, 152, 17)},
        {"no screens", {}, QRect(5, 5, 5, 5), QRect(5, 5, 5, 5)},
    };
    for (const auto &c : rects) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nativepixels::toNative(c.rect, c.screens), c.native);
    }

    const struct
    {
        const char *name;
        QPointF native;
        QPointF logical;
    } points[] = {
        {"on the first screen", QPointF(800, 600), QPointF(400, 300)},
        {"the first screen's last pixel", QPointF(1919, 1079), QPointF(959.5, 539.5)},
        {"on the second screen", QPointF(2220, 300), QPointF(2120, 200)},
        {"past every screen", QPointF(4000, 2000), QPointF(2000, 1000)},
    };
    for (const auto &c : points) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nativepixels::fromNative(c.native, mixedScreens), c.logical);
    }
}

TEST(NativePixels, AWindowsRegionGrowsOutwardToWholePixels)
{
    const QRegion region = QRegion(QRect(1, 1, 3, 3)) + QRegion(QRect(10, 0, 1, 1));
    EXPECT_EQ(nativepixels::toNativeLocal(region, 1.0), region);
    EXPECT_EQ(nativepixels::toNativeLocal(region, 2.0),
              QRegion(QRect(2, 2, 6, 6)) + QRegion(QRect(20, 0, 2, 2)));
    // At one and a half, a pixel at 1 covers 1.5 to 3: pixels 1 and 2.
    EXPECT_EQ(nativepixels::toNativeLocal(QRegion(QRect(1, 1, 1, 1)), 1.5),
              QRegion(QRect(1, 1, 2, 2)));
}
