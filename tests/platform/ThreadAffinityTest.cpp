#include "platform/queue/ThreadAffinity.h"
#include "platform/queue/SerialQueue.h"

#include <gtest/gtest.h>

#include <thread>

using tollix::platform::SerialQueue;
using tollix::platform::ThreadAffinity;

namespace {

// Death tests fork; the thread-safe style re-runs the test in a fresh
// process, which other threads of this one cannot disturb.
class ThreadAffinityDeathTest : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

} // namespace

TEST(ThreadAffinity, BindsToTheFirstCheckerUntilUnbound)
{
    ThreadAffinity affinity("A test object");
    EXPECT_FALSE(affinity.isCurrent());
    std::thread([&] {
        affinity.check();
        affinity.check();
        EXPECT_TRUE(affinity.isCurrent());
    }).join();
    EXPECT_FALSE(affinity.isCurrent());

    affinity.unbind();
    affinity.check();
    EXPECT_TRUE(affinity.isCurrent());

    std::thread([&] { affinity.bindToCurrentThread(); }).join();
    EXPECT_FALSE(affinity.isCurrent());
}

TEST_F(ThreadAffinityDeathTest, ACheckOffTheBoundThreadStopsTheProcess)
{
    ThreadAffinity affinity("The test object");
    affinity.check();
    EXPECT_DEATH(std::thread([&] { affinity.check(); }).join(),
                 "The test object was used off its own thread");
}

TEST_F(ThreadAffinityDeathTest, AQueueAssertsItsOwnThread)
{
    SerialQueue queue(QStringLiteral("com.tollix.test"));
    bool onQueue = false;
    queue.sync([&] {
        queue.assertCurrent();
        onQueue = true;
    });
    EXPECT_TRUE(onQueue);
    EXPECT_DEATH(queue.assertCurrent(), "com.tollix.test");
}
