// What the system lets the application do, read through a stand-in probe:
// each map signals only when a read changes it.

#include "app/permissions/PermissionsController.h"
#include "support/AppFakes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;

TEST(PermissionsControllerTest, EachMapSignalsOnlyWhenAReadChangesIt)
{
    test::FakePermissions probe;
    probe.granted = {{PermissionKind::screenRecording, true}};
    probe.asked = {{PermissionKind::screenRecording, true}, {PermissionKind::microphone, true}};
    PermissionsController permissions(&probe);
    QSignalSpy status(&permissions, &PermissionsController::permissionStatusChanged);
    QSignalSpy asked(&permissions, &PermissionsController::permissionAskedChanged);

    permissions.refreshPermissions();
    EXPECT_EQ(permissions.permissionStatus().size(), qsizetype(allPermissionKinds().size()));
    EXPECT_TRUE(permissions.permissionStatus().value(PermissionKind::screenRecording));
    EXPECT_FALSE(permissions.permissionStatus().value(PermissionKind::microphone));
    EXPECT_TRUE(permissions.permissionAsked().value(PermissionKind::microphone));
    const qsizetype firstStatus = status.count();
    const qsizetype firstAsked = asked.count();
    EXPECT_GT(firstStatus, 0);

    permissions.refreshPermissions();
    EXPECT_EQ(status.count(), firstStatus) << "the same answers";
    EXPECT_EQ(asked.count(), firstAsked);

    probe.granted.insert(PermissionKind::microphone, true);
    permissions.refreshPermissions();
    EXPECT_EQ(status.count(), firstStatus + 1);
    EXPECT_EQ(asked.count(), firstAsked);
    EXPECT_TRUE(permissions.permissionStatus().value(PermissionKind::microphone));

    EXPECT_TRUE(permissions.permissionUnavailable().isEmpty());
    QSignalSpy unavailable(&permissions, &PermissionsController::permissionUnavailableChanged);
    probe.unavailable = {{PermissionKind::inputMonitoring, QStringLiteral("not here")}};
    permissions.refreshPermissions();
    permissions.refreshPermissions();
    EXPECT_EQ(unavailable.count(), 1);
    EXPECT_EQ(permissions.permissionUnavailable().value(PermissionKind::inputMonitoring),
              QStringLiteral("not here"));
    EXPECT_TRUE(permissions.hotKeyUnavailable().isEmpty());
    probe.hotKeyUnavailable = QStringLiteral("no key here");
    permissions.refreshPermissions();
    EXPECT_EQ(permissions.hotKeyUnavailable(), QStringLiteral("no key here"));

    PermissionsController withoutProbe(nullptr);
    withoutProbe.refreshPermissions();
    EXPECT_TRUE(withoutProbe.permissionStatus().isEmpty());
}
