// The tray's mark pulse on its own, over manual timers.

#include "app/marking/TrayStatusController.h"
#include "support/AppFakes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace tollix;

TEST(TrayStatusController, TheMarkPulseLastsUntilTheNewestMarkIsOld)
{
    test::ManualTimers timers;
    TrayStatusController tray(timers);
    QSignalSpy changes(&tray, &TrayStatusController::captureJustTakenChanged);
    tray.pulseCaptureJustTaken();
    EXPECT_TRUE(tray.captureJustTaken());
    timers.advance(1.0);
    tray.pulseCaptureJustTaken();
    timers.advance(2.0);
    // 3 s after the first, 2 s after the second.
    EXPECT_TRUE(tray.captureJustTaken());
    timers.advance(0.5);
    EXPECT_FALSE(tray.captureJustTaken());
    EXPECT_EQ(tray.captureJustTakenGeneration(), 2);
    // On once and off once, however many marks came between.
    EXPECT_EQ(changes.size(), 2);
}

TEST(TrayStatusController, APulseEndingAfterTheControllerWentDoesNothing)
{
    test::ManualTimers timers;
    auto tray = std::make_unique<TrayStatusController>(timers);
    tray->pulseCaptureJustTaken();
    tray.reset();
    timers.advance(TrayStatusController::captureJustTakenSeconds + 1);
}
