#include "platform/log/Logger.h"
#include "platform/queue/SerialQueue.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

// Every test executable runs its cases inside a Qt application, so timers,
// sockets and queued calls work as they do in Tollix.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    tollix::platform::Logger::setWritesToStandardError(
        !qEnvironmentVariableIsEmpty("TOLLIX_TEST_LOG"));
    QCoreApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    // A test's released queues may still be running their last jobs.
    tollix::platform::SerialQueue::waitForEndings(std::chrono::seconds(10));
    return status;
}
