#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include "ui/shell/ShellWindows.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tollix;
using platform::LogLevel;

TEST(ShellWindows, AWindowIsMadeOnceWhenFirstAskedFor)
{
    ShellWindows windows;
    int made = 0;
    windows.registerWindow(QStringLiteral("bugs"), [&] {
        ++made;
        return new QWidget;
    });
    EXPECT_FALSE(windows.existingWindow(QStringLiteral("bugs")));
    EXPECT_TRUE(windows.show(QStringLiteral("bugs")));
    EXPECT_TRUE(windows.show(QStringLiteral("bugs")));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(windows.existingWindow(QStringLiteral("bugs"))->isVisible());

    // Closed and deleted by someone else: made again.
    delete windows.existingWindow(QStringLiteral("bugs"));
    EXPECT_TRUE(windows.show(QStringLiteral("bugs")));
    EXPECT_EQ(made, 2);
}

TEST(ShellWindows, TheSetupWindowMovesToItsStepAfterItCameUp)
{
    test::LogCapture log;
    ShellWindows windows;
    QSignalSpy steps(&windows, &ShellWindows::onboardingStepRequested);

    // Without a setup window: said in the log, and no step is asked for.
    windows.showSetupWindow(OnboardingStep::permissions);
    EXPECT_TRUE(log.contains(
        LogLevel::Error, QStringLiteral("app"),
        QStringLiteral("showSetupWindow: no setup window and no Window menu item for it")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(steps.isEmpty());

    windows.registerWindow(QStringLiteral("setup"), [] { return new QWidget; });
    windows.showSetupWindow(OnboardingStep::permissions);
    EXPECT_TRUE(steps.isEmpty());
    ASSERT_TRUE(test::waitFor([&] { return steps.size() == 1; }));
    EXPECT_EQ(steps.first().first().value<OnboardingStep>(), OnboardingStep::permissions);
}
