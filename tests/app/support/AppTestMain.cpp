#include "platform/log/Logger.h"

#include <QApplication>

#include <gtest/gtest.h>

// The model and the toast presenter's widgets run inside a QApplication, on
// the off-screen platform unless a test needs the display.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    tollix::platform::Logger::setWritesToStandardError(
        !qEnvironmentVariableIsEmpty("TOLLIX_TEST_LOG"));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
