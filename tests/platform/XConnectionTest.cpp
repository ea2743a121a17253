#include <gtest/gtest.h>

#include <QtGlobal>

#include <atomic>
#include <thread>
#include <vector>

// Xlib after every other header: its macros clash with their names.
#include "platform/x11/XConnection.h"

#include <X11/extensions/XInput2.h>

namespace tollix::platform::x11 {
namespace {

// The recorder's and the input tap's connections use XInput on threads of
// their own, and open and close as recordings start and stop. libXi frees its
// list of such displays when the last one closes, under no lock, so a
// connection starting on one thread while the last one closes on another
// wrote into freed memory: the heap broke within a few hundred rounds.
TEST(XConnectionTest, ConnectionsUsingXInputOpenAndCloseOnSeveralThreadsAtOnce)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "the tests need an X display";
    constexpr int threadCount = 4;
    constexpr int rounds = 100;
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&answered] {
            for (int round = 0; round < rounds; ++round) {
                const std::unique_ptr<XConnection> connection = XConnection::open();
                int major = 2;
                int minor = 0;
                if (XIQueryVersion(connection->display(), &major, &minor) == Success)
                    ++answered;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(answered.load(), threadCount * rounds);
}

} // namespace
} // namespace tollix::platform::x11
