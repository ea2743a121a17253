#include "platform/queue/OwnThreads.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

using tollix::platform::OwnThreads;

namespace {

// Work that runs until it is told to stop, then reports how it ended.
QString waitForStop(std::stop_token stop, std::atomic<bool> &started)
{
    std::mutex mutex;
    std::condition_variable_any woken;
    started = true;
    std::unique_lock lock(mutex);
    woken.wait(lock, stop, [] { return false; });
    return QStringLiteral("stopped");
}

bool eventually(const std::function<bool()> &condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST(OwnThreads, QuittingStopsAndJoinsEveryThreadAndKeepsTheirResults)
{
    OwnThreads::stopAll();
    QFuture<int> done = OwnThreads::run(u"com.tollix.test", [] { return 42; });
    done.waitForFinished();
    std::atomic<bool> started = false;
    QFuture<QString> waiting =
        OwnThreads::run(u"com.tollix.test", [&started](std::stop_token stop) {
            return waitForStop(std::move(stop), started);
        });
    std::atomic<bool> plainStarted = false;
    std::atomic<bool> plainEnded = false;
    OwnThreads::start(u"com.tollix.test", [&](std::stop_token stop) {
        waitForStop(std::move(stop), plainStarted);
        plainEnded = true;
    });
    // The first thread's result is handed over just before the thread marks
    // itself finished, so it may still count for a moment.
    ASSERT_TRUE(eventually([&] { return started && plainStarted && OwnThreads::running() == 2; }));

    OwnThreads::stopAll();

    EXPECT_EQ(OwnThreads::running(), 0);
    EXPECT_TRUE(plainEnded);
    ASSERT_TRUE(waiting.isFinished());
    EXPECT_EQ(waiting.result(), QStringLiteral("stopped"));
    EXPECT_EQ(done.result(), 42);
}

TEST(OwnThreads, AThreadStopsWithTheTokenItWasGivenAndAloneWithIt)
{
    OwnThreads::stopAll();
    std::stop_source mine;
    std::atomic<bool> mineStarted = false;
    std::atomic<bool> otherStarted = false;
    QFuture<QString> stopped = OwnThreads::run(
        u"com.tollix.test",
        [&mineStarted](std::stop_token stop) { return waitForStop(std::move(stop), mineStarted); },
        mine.get_token());
    QFuture<QString> other =
        OwnThreads::run(u"com.tollix.test", [&otherStarted](std::stop_token stop) {
            return waitForStop(std::move(stop), otherStarted);
        });
    ASSERT_TRUE(eventually([&] { return mineStarted && otherStarted; }));
    mine.request_stop();
    stopped.waitForFinished();
    EXPECT_EQ(stopped.result(), QStringLiteral("stopped"));
    EXPECT_FALSE(other.isFinished());
    ASSERT_TRUE(eventually([] { return OwnThreads::running() == 1; }));
    OwnThreads::stopAll();
    EXPECT_TRUE(other.isFinished());
}

TEST(OwnThreads, WhatTheWorkThrowsReachesItsFuture)
{
    QFuture<int> failing =
        OwnThreads::run(u"com.tollix.test", []() -> int { throw std::runtime_error("no tool"); });
    EXPECT_THROW(failing.waitForFinished(), std::runtime_error);
    OwnThreads::stopAll();
    EXPECT_EQ(OwnThreads::running(), 0);
}
