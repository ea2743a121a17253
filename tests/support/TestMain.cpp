#include "platform/log/Logger.h"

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
    return RUN_ALL_TESTS();
}
