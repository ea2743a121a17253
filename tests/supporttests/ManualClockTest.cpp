#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace tollix::test;

TEST(ManualClock, MovesOnlyWhenTold)
{
    ManualClock clock(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59), Qt::UTC), 50.0);
    tollix::platform::Clock &injected = clock;
    EXPECT_EQ(injected.now(), QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59), Qt::UTC));
    EXPECT_EQ(injected.hostTime(), 50.0);

    clock.advance(1.25);
    EXPECT_EQ(injected.now(), QDateTime(QDate(2024, 2, 1), QTime(0, 0, 0, 250), Qt::UTC));
    EXPECT_EQ(injected.hostTime(), 51.25);

    clock.setHostTime(7.5);
    clock.setNow(QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(injected.hostTime(), 7.5);
    EXPECT_EQ(injected.now(), QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC));
}
