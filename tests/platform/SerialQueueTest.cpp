#include "platform/queue/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

using tollix::platform::SerialQueue;
using namespace std::chrono_literals;

TEST(SerialQueue, RunsJobsInOrderOnItsOwnThread)
{
    std::vector<int> order;
    std::thread::id worker;
    std::promise<void> delayedRan;
    {
        SerialQueue queue(QStringLiteral("com.tollix.test"));
        queue.asyncAfter(300ms, [&] {
            order.push_back(3);
            delayedRan.set_value();
        });
        for (int i = 0; i < 3; ++i)
            queue.async([&, i] { order.push_back(i); });
        queue.sync([&] {
            worker = std::this_thread::get_id();
            EXPECT_TRUE(queue.isCurrent());
            // A nested sync runs in place instead of waiting for itself.
            queue.sync([&] { order.push_back(10); });
        });
        EXPECT_FALSE(queue.isCurrent());
        ASSERT_EQ(delayedRan.get_future().wait_for(10s), std::future_status::ready);
    }
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 10, 3}));
}

TEST(SerialQueue, ASharedQueuesLastReleaseWaitsForNoJob)
{
    std::promise<void> started;
    std::promise<void> go;
    std::shared_future<void> goSignal = go.get_future().share();
    std::promise<void> laterRan;
    std::shared_ptr<SerialQueue> queue = SerialQueue::shared(QStringLiteral("com.tollix.test"));
    queue->async([&] {
        started.set_value();
        goSignal.wait();
    });
    queue->async([&] { laterRan.set_value(); });
    ASSERT_EQ(started.get_future().wait_for(10s), std::future_status::ready);
    // Joining here would wait for the job, which waits for go.
    queue.reset();
    go.set_value();
    // The jobs already due still run once the queue is released.
    EXPECT_EQ(laterRan.get_future().wait_for(10s), std::future_status::ready);
}

// The program's end waits for released queues, so their last jobs never run
// while its statics are destroyed; a job that does not end holds it only up
// to the limit.
TEST(SerialQueue, TheProgramsEndWaitsForReleasedQueuesUpToALimit)
{
    std::promise<void> go;
    std::shared_future<void> goSignal = go.get_future().share();
    std::atomic<bool> lastJobRan = false;
    std::shared_ptr<SerialQueue> queue = SerialQueue::shared(QStringLiteral("com.tollix.test"));
    queue->async([goSignal] { goSignal.wait(); });
    queue->async([&] { lastJobRan = true; });
    queue.reset();

    EXPECT_FALSE(SerialQueue::waitForEndings(50ms));
    EXPECT_FALSE(lastJobRan);
    go.set_value();
    EXPECT_TRUE(SerialQueue::waitForEndings(10s));
    EXPECT_TRUE(lastJobRan);
    EXPECT_TRUE(SerialQueue::waitForEndings(0ms)) << "nothing left to wait for";
}

TEST(SerialQueue, DestructionRunsDueJobsAndDropsLaterOnes)
{
    std::atomic<int> ran = 0;
    {
        SerialQueue queue(QStringLiteral("com.tollix.test"));
        queue.async([&] { ++ran; });
        queue.async([&] { ++ran; });
        queue.asyncAfter(std::chrono::hours(1), [&] { ran += 100; });
    }
    EXPECT_EQ(ran, 2);
}
