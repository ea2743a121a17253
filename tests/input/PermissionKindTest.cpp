#include "input/PermissionKind.h"
#include "TestXClient.h"
#include "support/IsolatedRun.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include "InputTestPrinting.h"

using namespace tollix;

TEST(PermissionKind, KindsAndRawValues)
{
    EXPECT_EQ(
        allPermissionKinds(),
        (QList<PermissionKind>{PermissionKind::screenRecording, PermissionKind::inputMonitoring,
                               PermissionKind::accessibility, PermissionKind::microphone,
                               PermissionKind::speechRecognition}));
    EXPECT_EQ(fromText<PermissionKind>(u"microphone"), PermissionKind::microphone);
    EXPECT_EQ(fromText<PermissionKind>(u"Microphone"), std::nullopt);
    EXPECT_EQ(toText(PermissionKind::speechRecognition), "speechRecognition");
    for (PermissionKind kind : allPermissionKinds()) {
        EXPECT_EQ(requiresRelaunch(kind), kind == PermissionKind::screenRecording ||
                                              kind == PermissionKind::inputMonitoring);
        EXPECT_TRUE(settingsURL(kind).isEmpty());
    }
}

TEST(PermissionKind, EveryFacilityOfTheTestServicesWorks)
{
    ASSERT_TRUE(test::hasTestDisplay());
    for (PermissionKind kind : allPermissionKinds()) {
        EXPECT_TRUE(isGranted(kind)) << toText(kind).toStdString();
        EXPECT_TRUE(wasAsked(kind)) << toText(kind).toStdString();
        EXPECT_TRUE(request(kind)) << toText(kind).toStdString();
    }
    EXPECT_EQ(QCoro::waitFor(missingAudioPermission()), std::nullopt);
}

TEST(PermissionKind, WithoutADisplayTheScreenAndInputAreNotGranted)
{
    // The environment is changed only in a child of its own: changing it
    // while library threads read it is a data race.
    if (!test::inIsolatedRun()) {
        EXPECT_TRUE(test::runCurrentTestIsolated({"env", "-u", "DISPLAY"}));
        return;
    }
    for (PermissionKind kind : {PermissionKind::screenRecording, PermissionKind::inputMonitoring}) {
        EXPECT_FALSE(isGranted(kind));
        EXPECT_FALSE(wasAsked(kind));
        EXPECT_FALSE(request(kind));
    }
}

TEST(PermissionKind, WithoutASessionBusAccessibilityIsNotGranted)
{
    // The environment is changed only in a child of its own: changing it
    // while library threads read it is a data race.
    if (!test::inIsolatedRun()) {
        EXPECT_TRUE(test::runCurrentTestIsolated(
            {"env", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tollix-test-bus"}));
        return;
    }
    EXPECT_FALSE(isGranted(PermissionKind::accessibility));
}
