#include "ui/kit/WindowPlacement.h"
#include "ui/shell/ShellWindows.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tollix;
using WindowPlacement::Screen;

namespace {

// A laptop panel with a bar along its top, and a larger monitor to its
// right whose dock takes its left edge.
const Screen laptop{QRect(0, 0, 1920, 1080), QRect(0, 32, 1920, 1048)};
const Screen monitor{QRect(1920, 0, 2560, 1440), QRect(1990, 0, 2490, 1440)};

} // namespace

TEST(WindowPlacement, AWindowOpensWhollyOnTheScreenThatHoldsThePointer)
{
    const struct
    {
        const char *what;
        QList<Screen> screens;
        QRect frame;
        bool placedBefore;
        QPoint pointer;
        std::optional<QRect> opening;
    } cases[] = {
        {"one screen: centred in the work area, below the bar",
         {laptop},
         QRect(1700, 1000, 820, 600),
         false,
         QPoint(1900, 1070),
         QRect(550, 256, 820, 600)},
        {"the pointer in the far corner of the only screen",
         {laptop},
         QRect(0, 0, 820, 600),
         false,
         QPoint(1919, 1079),
         QRect(550, 256, 820, 600)},
        {"two screens, the pointer on the second",
         {laptop, monitor},
         QRect(0, 0, 820, 600),
         false,
         QPoint(3000, 700),
         QRect(2825, 420, 820, 600)},
        {"the last column of the first screen is the first screen's",
         {laptop, monitor},
         QRect(0, 0, 820, 600),
         false,
         QPoint(1919, 500),
         QRect(550, 256, 820, 600)},
        {"the first column of the second screen is the second's",
         {laptop, monitor},
         QRect(0, 0, 820, 600),
         false,
         QPoint(1920, 0),
         QRect(2825, 420, 820, 600)},
        // Below the laptop and left of the monitor's lower part: no screen
        // holds the pointer; the nearer one takes the window.
        {"a pointer in a corner no screen covers, near the monitor",
         {laptop, monitor},
         QRect(0, 0, 820, 600),
         false,
         QPoint(1800, 1300),
         QRect(2825, 420, 820, 600)},
        {"a pointer in a corner no screen covers, near the laptop",
         {laptop, monitor},
         QRect(0, 0, 820, 600),
         false,
         QPoint(1000, 1100),
         QRect(550, 256, 820, 600)},
        {"taller than the work area: shrunk to it",
         {laptop},
         QRect(0, 0, 1000, 1080),
         false,
         QPoint(10, 10),
         QRect(460, 32, 1000, 1048)},
        {"larger than the work area both ways",
         {laptop},
         QRect(0, 0, 2400, 1300),
         false,
         QPoint(10, 10),
         QRect(0, 32, 1920, 1048)},
        {"placed before and still wholly inside: stays",
         {laptop, monitor},
         QRect(2000, 800, 820, 600),
         true,
         QPoint(2100, 900),
         QRect(2000, 800, 820, 600)},
        {"placed before, but on the other screen: comes over",
         {laptop, monitor},
         QRect(2000, 800, 820, 600),
         true,
         QPoint(100, 100),
         QRect(550, 256, 820, 600)},
        {"placed before, under the bar: centred",
         {laptop},
         QRect(100, 10, 820, 600),
         true,
         QPoint(100, 100),
         QRect(550, 256, 820, 600)},
        {"placed before, partly off the screen: centred",
         {laptop},
         QRect(1500, 700, 820, 600),
         true,
         QPoint(1600, 800),
         QRect(550, 256, 820, 600)},
        {"never placed: centred even where it would fit",
         {laptop},
         QRect(100, 100, 820, 600),
         false,
         QPoint(100, 100),
         QRect(550, 256, 820, 600)},
        {"no screens", {}, QRect(0, 0, 820, 600), false, QPoint(0, 0), std::nullopt},
    };
    for (const auto &c : cases) {
        const auto opening =
            WindowPlacement::openingFrame(c.frame, c.placedBefore, c.pointer, c.screens);
        EXPECT_EQ(opening, c.opening) << c.what;
        if (opening && !c.screens.isEmpty()) {
            const auto screen = WindowPlacement::screenAt(c.screens, c.pointer);
            ASSERT_TRUE(screen) << c.what;
            EXPECT_TRUE(screen->available.contains(*opening)) << c.what;
        }
    }
}

TEST(WindowPlacement, ShownWindowsComeBackOntoTheScreen)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    QCursor::setPos(area.center());

    ShellWindows windows;
    windows.registerWindow(QStringLiteral("settings"), [] {
        auto *window = new QWidget;
        window->resize(400, 300);
        return window;
    });
    QWidget *window = windows.window(QStringLiteral("settings"));
    ASSERT_TRUE(window);

    // Left far off the screen (a monitor that is gone), then closed: it
    // opens on the screen again.
    window->move(area.right() + 2000, area.bottom() + 2000);
    ASSERT_TRUE(windows.show(QStringLiteral("settings")));
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << window->frameGeometry().x() << "," << window->frameGeometry().y();

    // Where the user put it, on the screen, it stays; shown already, it is
    // only raised.
    window->hide();
    const QPoint userPlace = area.topLeft() + QPoint(10, 10);
    window->move(userPlace);
    ASSERT_TRUE(windows.show(QStringLiteral("settings")));
    EXPECT_EQ(window->pos(), userPlace);
    ASSERT_TRUE(windows.show(QStringLiteral("settings")));
    EXPECT_EQ(window->pos(), userPlace);
}
