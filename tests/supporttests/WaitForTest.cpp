#include "support/WaitFor.h"

#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using namespace tollix::test;
using namespace std::chrono_literals;

TEST(WaitFor, RunsTheEventLoopUntilTheConditionHolds)
{
    bool fired = false;
    QTimer::singleShot(20ms, [&] { fired = true; });
    EXPECT_TRUE(waitFor([&] { return fired; }));
}

TEST(WaitFor, SeesChangesMadeByAnotherThread)
{
    std::atomic<bool> done = false;
    std::unique_ptr<QThread> worker(QThread::create([&] { done = true; }));
    worker->start();
    EXPECT_TRUE(waitFor([&] { return done.load(); }));
    worker->wait();
}

TEST(WaitFor, GivesUpAtTheLimit)
{
    EXPECT_FALSE(waitFor([] { return false; }, 30ms));
}
