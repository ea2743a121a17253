#include "TestXClient.h"
#include "input/ElementDescription.h"

#include <gtest/gtest.h>

#include "InputTestPrinting.h"

using namespace tollix;

namespace {

class WindowLookupOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(x.isConnected());
    }

    test::TestXClient x;
};

} // namespace

TEST_F(WindowLookupOnDisplay, TheWindowUnderAPointIsTheFrontMostOrdinaryOne)
{
    x.createWindow(
        {QStringLiteral("Back"), QStringLiteral("TollixBack"), 61001, QRect(1500, 100, 300, 300)});
    const quint64 front =
        x.createWindow({QStringLiteral("  Front  "), QStringLiteral("TollixFront"), 61002,
                        QRect(1550, 150, 100, 100)});
    const auto hit = windowAtPoint(1560, 160);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->pid, 61002);
    EXPECT_EQ(hit->ownerName, "TollixFront");
    EXPECT_EQ(hit->className, "TollixFront");
    EXPECT_EQ(hit->title, "Front");

    const auto behind = windowAtPoint(1510, 110);
    ASSERT_TRUE(behind);
    EXPECT_EQ(behind->pid, 61001);

    EXPECT_FALSE(windowAtPoint(-50, -50));

    platform::WindowLookup lookup;
    bool listed = false;
    for (const platform::OnScreenWindow &window : lookup.onScreenWindows()) {
        if (window.number == front) {
            listed = true;
            EXPECT_EQ(window.pid, 61002);
            EXPECT_EQ(window.bounds, QRect(1550, 150, 100, 100));
        }
    }
    EXPECT_TRUE(listed);
}

TEST_F(WindowLookupOnDisplay, FrontWindowTitleLooksAtTheFrontMostWindowOnly)
{
    x.createWindow({QStringLiteral("Titled"), QStringLiteral("TollixTitles"), 62001,
                    QRect(1500, 500, 200, 100)});
    EXPECT_EQ(frontWindowTitle(62001), "Titled");
    x.createWindow(
        {QStringLiteral(" "), QStringLiteral("TollixTitles"), 62001, QRect(1500, 650, 200, 100)});
    EXPECT_EQ(frontWindowTitle(62001), std::nullopt);
    EXPECT_EQ(frontWindowTitle(62999), std::nullopt);
}
