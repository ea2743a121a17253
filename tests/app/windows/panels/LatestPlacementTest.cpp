#include "ui/latest/LatestPlacement.h"

#include <QList>

#include <gtest/gtest.h>

using namespace tollix;
namespace P = LatestPlacement;

namespace {

// One 1920x1080 screen with a 28-point panel at the top, and a second
// screen to its right whose panel sits at the bottom.
const QRectF topBarWork(0, 28, 1920, 1052);
const QRectF secondScreenWork(1920, 0, 1280, 994);

TEST(LatestPlacementTest, DockedPanelHangsFromTheTrayIcon)
{
    struct Case
    {
        const char *name;
        std::optional<QRectF> anchor;
        QRectF work;
        double fitting;
        QRectF frame;
        double arrow;
        bool upward;
    };
    const QList<Case> cases{
        {"icon in the middle of a top panel", QRectF(1500, 2, 24, 24), topBarWork, 300,
         QRectF(1512 - 320, 28, 390, 300), 70, false},
        {"icon 50 points from the right edge: pushed left, arrow follows", QRectF(1858, 2, 24, 24),
         topBarWork, 300, QRectF(1920 - 8 - 390, 28, 390, 300), 1522 + 390 - 1870, false},
        {"icon at the left edge", QRectF(4, 2, 24, 24), topBarWork, 300, QRectF(8, 28, 390, 300),
         8 + 390 - 16, false},
        {"tall content stops at the work area height - 68", QRectF(1500, 2, 24, 24), topBarWork,
         5000, QRectF(1192, 28, 390, 1052 - 68), 70, false},
        {"short content still gets 180", QRectF(1500, 2, 24, 24), topBarWork, 40,
         QRectF(1192, 28, 390, 180), 70, false},
        {"no tray geometry: 120 points left of the right edge", std::nullopt, topBarWork, 300,
         QRectF(1920 - 120 + 15 - 320, 30, 390, 300), 70, false},
        {"tray at the bottom of the second screen opens upwards", QRectF(3000, 1000, 24, 24),
         secondScreenWork, 400, QRectF(3012 - 320, 994 - 400, 390, 400), 70, true},
    };
    for (const Case &c : cases) {
        const P::Docked placed = P::docked(c.anchor, c.work, c.fitting, 70);
        EXPECT_EQ(placed.frame, c.frame) << c.name;
        EXPECT_DOUBLE_EQ(placed.arrowFromRight, c.arrow) << c.name;
        EXPECT_EQ(placed.opensUpward, c.upward) << c.name;
        EXPECT_TRUE(c.work.contains(placed.frame)) << c.name;
    }
}

TEST(LatestPlacementTest, ClampingAndFloatingFrames)
{
    const QRectF room(0, 0, 1000, 800);
    struct Case
    {
        QRectF in;
        QRectF out;
    };
    const QList<Case> cases{
        {QRectF(100, 100, 200, 200), QRectF(100, 100, 200, 200)},
        {QRectF(-50, -50, 200, 200), QRectF(8, 8, 200, 200)},
        {QRectF(900, 700, 200, 200), QRectF(792, 592, 200, 200)},
        {QRectF(300, 300, 1200, 900), QRectF(8, 8, 1200, 900)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(P::clamped(c.in, room, 8), c.out);

    EXPECT_EQ(P::defaultFloating(topBarWork), QRectF(1920 - 390 - 24, 1080 - 24 - 520, 390, 520));
    EXPECT_EQ(P::defaultFloating(QRectF(0, 0, 800, 500)), QRectF(386, 500 - 24 - 400, 390, 400));
    EXPECT_EQ(P::detached(QRectF(1500, 28, 390, 300), topBarWork), QRectF(1500, 36, 390, 520));
    EXPECT_EQ(P::detached(QRectF(1500, 700, 390, 300), topBarWork),
              QRectF(1500, 1080 - 8 - 520, 390, 520));
}

TEST(LatestPlacementTest, SavedPanelSitsBesideItsRow)
{
    const QSizeF card(470, 200);
    struct Case
    {
        const char *name;
        QRectF latest;
        QRectF row;
        QRectF work;
        QRectF card;
        bool onLeft;
        double connectorTop;
    };
    const QList<Case> cases{
        {"room on the left", QRectF(1192, 28, 390, 400), QRectF(1192, 200, 390, 76), topBarWork,
         QRectF(1192 - 8 - 470, 200, 470, 200), false, 38 - 9},
        {"panel near the left edge opens on the right", QRectF(100, 28, 390, 400),
         QRectF(100, 200, 390, 76), topBarWork, QRectF(498, 200, 470, 200), true, 29},
        {"row near the bottom: the card moves up, the connector down", QRectF(1192, 600, 390, 470),
         QRectF(1192, 1000, 390, 76), topBarWork, QRectF(714, 1080 - 8 - 200, 470, 200), false,
         1038 - 872 - 9},
        {"row at the top edge: 8 points below the work area's top", QRectF(1192, 28, 390, 400),
         QRectF(1192, 20, 390, 76), topBarWork, QRectF(714, 36, 470, 200), false, 20 + 38 - 36 - 9},
        {"row above the card's top keeps the connector 10 points down", QRectF(1192, 28, 390, 400),
         QRectF(1192, -60, 390, 40), topBarWork, QRectF(714, 36, 470, 200), false, 10},
    };
    for (const Case &c : cases) {
        const P::SavedPanel placed = P::savedPanel(c.latest, c.row, c.work, card);
        EXPECT_EQ(placed.card, c.card) << c.name;
        EXPECT_EQ(placed.connectorOnLeft, c.onLeft) << c.name;
        EXPECT_DOUBLE_EQ(placed.connectorTop, c.connectorTop) << c.name;
        EXPECT_EQ(placed.window, QRectF(c.card.left() - 30, c.card.top() - 12, 530, 260)) << c.name;
    }

    const P::SavedPanel tall = P::savedPanel(QRectF(1192, 28, 390, 400), QRectF(1192, 200, 390, 76),
                                             QRectF(0, 0, 1920, 300), QSizeF(470, 400));
    EXPECT_EQ(tall.card.top(), 8) << "a card taller than the room keeps its top in view";
}

TEST(LatestPlacementTest, MenusOpenOnTheirPreferredSideWhenThereIsRoom)
{
    const QRectF work(0, 0, 1000, 800);
    const QSizeF window(152, 100); // 64 points visible
    struct Case
    {
        const char *name;
        QRectF anchor;
        P::MenuPreference preference;
        double top;
    };
    const QList<Case> cases{
        {"fix menu below its chevron", QRectF(500, 300, 19, 28), P::MenuPreference::below, 334},
        {"fix menu near the bottom opens above", QRectF(500, 760, 19, 28), P::MenuPreference::below,
         760 - 6 - 64},
        {"replay menu above its chip", QRectF(500, 300, 99, 26), P::MenuPreference::above,
         300 - 6 - 64},
        {"replay menu near the top opens below", QRectF(500, 20, 99, 26), P::MenuPreference::above,
         52},
    };
    for (const Case &c : cases) {
        const QRectF frame = P::menu(c.anchor, window, work, c.preference);
        EXPECT_DOUBLE_EQ(frame.top(), c.top) << c.name;
        EXPECT_DOUBLE_EQ(frame.right() - 20, c.anchor.right()) << c.name << ": right-aligned";
    }
    EXPECT_DOUBLE_EQ(
        P::menu(QRectF(990, 300, 10, 20), window, work, P::MenuPreference::below).right(), 1020)
        << "kept inside the work area, shadow margin aside";
}

} // namespace
