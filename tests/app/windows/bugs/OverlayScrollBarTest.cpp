#include "ui/kit/OverlayScrollBar.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

struct Area
{
    explicit Area(int contentHeight)
    {
        content->setFixedSize(180, contentHeight);
        area.setWidget(content);
        area.setFrameShape(QFrame::NoFrame);
        area.resize(200, 300);
        bar = OverlayScrollBar::attach(&area, Qt::black);
        area.show();
        QCoreApplication::processEvents();
    }

    QScrollArea area;
    QWidget *content = new QWidget;
    OverlayScrollBar *bar = nullptr;
};

TEST(OverlayScrollBar, ShowsOnlyWhileThereIsSomethingToScroll)
{
    Area fits(120);
    EXPECT_FALSE(fits.bar->isVisible());
    EXPECT_FALSE(fits.area.verticalScrollBar()->isVisible());

    Area tall(1200);
    EXPECT_TRUE(tall.bar->isVisible());
    EXPECT_FALSE(tall.area.verticalScrollBar()->isVisible()) << "no second, plain bar";
    // Over the right edge of the content, as tall as the view.
    EXPECT_EQ(tall.bar->geometry().right(), tall.area.viewport()->geometry().right());
    EXPECT_EQ(tall.bar->height(), tall.area.viewport()->height());

    // The content shrinks: the bar goes.
    tall.content->setFixedHeight(100);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tall.bar->isVisible());
}

TEST(OverlayScrollBar, TheThumbFollowsAndMovesThePosition)
{
    Area tall(1200);
    QScrollBar *scroll = tall.area.verticalScrollBar();
    const QRectF top = tall.bar->thumbRect();
    ASSERT_FALSE(top.isEmpty());
    // A quarter of the content shows: the thumb is a quarter of the track.
    EXPECT_NEAR(top.height(), (300 - 2 * OverlayScrollBar::margin) / 4.0, 1.0);

    // The wheel or the keys scroll the area: the thumb goes along.
    scroll->setValue(scroll->maximum());
    EXPECT_NEAR(tall.bar->thumbRect().bottom(), 300 - OverlayScrollBar::margin, 1.0);

    // Dragging the thumb back to the top scrolls back.
    const QPoint grip = tall.bar->thumbRect().center().toPoint();
    QTest::mousePress(tall.bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(tall.bar, QPoint(grip.x(), grip.y() - 400));
    QTest::mouseRelease(tall.bar, Qt::LeftButton, {}, QPoint(grip.x(), 0));
    EXPECT_EQ(scroll->value(), scroll->minimum());

    // A press below the thumb pages down.
    QTest::mouseClick(tall.bar, Qt::LeftButton, {}, QPoint(grip.x(), 290));
    EXPECT_EQ(scroll->value(), scroll->pageStep());
}

} // namespace
