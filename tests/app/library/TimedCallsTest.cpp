#include "platform/clock/TimedCalls.h"
#include "support/AppFakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace tollix {
namespace {

TEST(TimedCalls, CallsAndDelaysRunWhenTheirTimeComes)
{
    test::ManualTimers timers;
    platform::TimedCalls calls(timers);
    int ran = 0;
    calls.schedule(1.0, [&ran] { ++ran; });
    const QFuture<void> delay = calls.delay(2.0);

    timers.advance(0.9);
    EXPECT_EQ(ran, 0);
    timers.advance(0.2);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(delay.isFinished());
    timers.advance(1.0);
    EXPECT_TRUE(delay.isFinished());
    EXPECT_EQ(ran, 1);
}

TEST(TimedCalls, WhatStillWaitsIsCancelledWithItsOwner)
{
    test::ManualTimers timers;
    auto calls = std::make_unique<platform::TimedCalls>(timers);
    int ran = 0;
    calls->schedule(1.0, [&ran] { ++ran; });
    const QFuture<void> delay = calls->delay(1.0);

    calls.reset();
    EXPECT_TRUE(delay.isCanceled());
    timers.advance(5.0);
    EXPECT_EQ(ran, 0);
}

} // namespace
} // namespace tollix
