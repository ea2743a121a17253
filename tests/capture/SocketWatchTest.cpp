#include "platform/screen/SocketWatch.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>

namespace tollix {
namespace {

using platform::SocketWatch;
using Clock = SocketWatch::Clock;

// A pipe whose read end is watched.
struct Pipe
{
    Pipe() { EXPECT_EQ(pipe(ends), 0); }
    ~Pipe()
    {
        close(ends[0]);
        close(ends[1]);
    }
    void send() { EXPECT_EQ(write(ends[1], "x", 1), 1); }
    int readEnd() const { return ends[0]; }

    int ends[2] = {-1, -1};
};

constexpr auto far = std::chrono::hours(1);

TEST(SocketWatch, WakesOnceWhenTheSocketHasDataOrTheDeadlinePasses)
{
    SocketWatch watch;
    Pipe pipe;
    std::atomic<int> wakes{0};
    auto count = [&] { ++wakes; };

    // Data already waiting wakes it at once, and only once.
    pipe.send();
    watch.watch(pipe.readEnd(), Clock::now() + far, count);
    ASSERT_TRUE(test::waitFor([&] { return wakes == 1; }));

    // Data sent while it waits.
    Pipe other;
    watch.watch(other.readEnd(), Clock::now() + far, count);
    other.send();
    ASSERT_TRUE(test::waitFor([&] { return wakes == 2; }));

    // Nothing to read: the deadline wakes it.
    Pipe quiet;
    watch.watch(quiet.readEnd(), Clock::now() + std::chrono::milliseconds(20), count);
    ASSERT_TRUE(test::waitFor([&] { return wakes == 3; }));
}

TEST(SocketWatch, ACancelledOrReplacedWatchNeverWakes)
{
    SocketWatch watch;
    Pipe cancelled;
    Pipe replaced;
    Pipe last;
    std::atomic<int> early{0};
    std::atomic<int> late{0};

    watch.watch(cancelled.readEnd(), Clock::now() + far, [&] { ++early; });
    watch.cancel();
    cancelled.send();
    watch.watch(replaced.readEnd(), Clock::now() + far, [&] { ++early; });
    watch.watch(last.readEnd(), Clock::now() + far, [&] { ++late; });
    replaced.send();
    last.send();
    // Watches are served in turn: once the last one woke, the earlier ones
    // had their chance.
    ASSERT_TRUE(test::waitFor([&] { return late == 1; }));
    EXPECT_EQ(early, 0);
}

} // namespace
} // namespace tollix
