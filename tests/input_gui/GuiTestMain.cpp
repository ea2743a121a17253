#include "ProbeWindow.h"
#include "platform/log/Logger.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>

// Widget tests run in a QApplication on the test display, with their
// widgets shown on the accessibility bus.
int main(int argc, char **argv)
{
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    if (argc > 1 && std::strcmp(argv[1], "--probe-window") == 0)
        return tollix::test::runProbeWindowProcess(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    tollix::platform::Logger::setWritesToStandardError(
        !qEnvironmentVariableIsEmpty("TOLLIX_TEST_LOG"));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
