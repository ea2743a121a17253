#include "app/hotkeys/HotKeysController.h"
#include "app/permissions/PermissionsController.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "support/IsolatedRun.h"
#include "support/LogCapture.h"
#include "support/ModelFixture.h"

#include <QCoreApplication>

#include <X11/keysym.h>

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;
using Slot = HotKeyManager::Slot;

namespace {

class HotKeysAndPermissions : public test::ModelFixture
{};

const HotKeyCombo ctrlAltB{quint16(XK_b), HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier};
const HotKeyCombo ctrlAltK{quint16(XK_k), HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier};

} // namespace

TEST_F(HotKeysAndPermissions, PermissionsAreReadForEveryKind)
{
    permissions.granted = {{PermissionKind::screenRecording, true},
                           {PermissionKind::microphone, false}};
    permissions.asked = {{PermissionKind::screenRecording, true},
                         {PermissionKind::microphone, true}};
    AppModel &m = model();
    m.permissions().refreshPermissions();
    EXPECT_EQ(m.permissions().permissionStatus().size(), 5);
    EXPECT_EQ(m.permissions().permissionAsked().size(), 5);
    EXPECT_TRUE(m.permissions().permissionStatus().value(PermissionKind::screenRecording));
    EXPECT_FALSE(m.permissions().permissionStatus().value(PermissionKind::microphone));
    EXPECT_TRUE(m.permissions().permissionAsked().value(PermissionKind::microphone));
    EXPECT_FALSE(m.permissions().permissionAsked().value(PermissionKind::speechRecognition));

    permissions.granted[PermissionKind::microphone] = true;
    m.permissions().refreshPermissions();
    EXPECT_TRUE(m.permissions().permissionStatus().value(PermissionKind::microphone));
}

TEST_F(HotKeysAndPermissions, RegisteringTheCaptureHotKey)
{
    struct Case
    {
        const char *name;
        bool captureTaken;
        bool wheelTaken;
        bool problem;
    };
    const Case cases[] = {
        {"both free", false, false, false},
        {"capture key taken", true, false, true},
        {"wheel key taken", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        toasts.shown.clear();
        hotKeys.taken.clear();
        hotKeys.attempts.clear();
        if (c.captureTaken)
            hotKeys.taken.append(settings.hotKey());
        if (c.wheelTaken)
            hotKeys.taken.append(settings.toolWheelHotKey());
        test::LogCapture log;
        AppModel &m = model();
        m.fixableProblems().reportProblem(
            FixableProblem{Key::hotKey, QStringLiteral("earlier"), {}, {}, {}, {}}, false);

        m.hotKeys().registerCaptureHotKey();

        EXPECT_EQ(m.fixableProblems().problems().contains(Key::hotKey), c.problem);
        // The tool wheel's key is tried whatever became of the capture key.
        ASSERT_EQ(hotKeys.attempts.size(), 2);
        EXPECT_EQ(hotKeys.attempts.last().first, Slot::toolWheel);
        if (c.problem) {
            const FixableProblem problem = m.fixableProblems().problems().value(Key::hotKey);
            EXPECT_EQ(problem.title, "Shortcut Alt+Super+B is not available");
            EXPECT_EQ(problem.message, "The system refused to register it — another app "
                                       "probably owns that combination. Pick a different "
                                       "shortcut under Shortcuts.");
            ASSERT_EQ(toasts.shown.size(), 1);
            EXPECT_EQ(toasts.shown.first().actionTitle, "Open Shortcuts");
        }
        if (c.wheelTaken) {
            EXPECT_TRUE(log.contains(platform::LogLevel::Error, QStringLiteral("app"),
                                     QStringLiteral("Tool wheel shortcut Alt+T is taken by "
                                                    "another app")));
        }
    }
}

TEST_F(HotKeysAndPermissions, ChangingTheCaptureHotKey)
{
    AppModel &m = model();
    m.hotKeys().registerCaptureHotKey();
    const HotKeyCombo original = settings.hotKey();

    hotKeys.taken.append(ctrlAltK);
    m.hotKeys().setCaptureHotKey(ctrlAltK);
    EXPECT_EQ(settings.hotKey(), original);
    EXPECT_EQ(hotKeys.registered.value(Slot::capture), original);
    EXPECT_EQ(m.fixableProblems().problems().value(Key::hotKey).title,
              "Shortcut Ctrl+Alt+K is not available");

    m.hotKeys().setCaptureHotKey(ctrlAltB);
    EXPECT_EQ(settings.hotKey(), ctrlAltB);
    EXPECT_EQ(hotKeys.registered.value(Slot::capture), ctrlAltB);
    EXPECT_FALSE(m.fixableProblems().problems().contains(Key::hotKey));
}

TEST_F(HotKeysAndPermissions, ChangingTheToolWheelHotKeyPutsARefusedOneBackQuietly)
{
    AppModel &m = model();
    m.hotKeys().registerCaptureHotKey();
    const HotKeyCombo original = settings.toolWheelHotKey();

    hotKeys.taken.append(ctrlAltK);
    m.hotKeys().setToolWheelHotKey(ctrlAltK);
    EXPECT_EQ(settings.toolWheelHotKey(), original);
    EXPECT_EQ(hotKeys.registered.value(Slot::toolWheel), original);
    EXPECT_FALSE(m.fixableProblems().problems().contains(Key::hotKey));

    m.hotKeys().setToolWheelHotKey(ctrlAltB);
    EXPECT_EQ(settings.toolWheelHotKey(), ctrlAltB);
    EXPECT_EQ(hotKeys.registered.value(Slot::toolWheel), ctrlAltB);
    // The new key opens the wheel's handler like the old one did.
    m.activeRecording().setRecordingState(RecordingState::recording);
    ASSERT_TRUE(hotKeys.press(Slot::toolWheel));
    EXPECT_TRUE(toolWheel.open_);
}

TEST_F(HotKeysAndPermissions, HotKeyPressesReachTheModelOnlyWhileItLives)
{
    AppModel &m = model();
    m.hotKeys().registerCaptureHotKey();

    // Not recording: the mark is refused with a toast and a beep.
    ASSERT_TRUE(hotKeys.press(Slot::capture));
    ASSERT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(toasts.shown.first().title, "Not recording");
    EXPECT_EQ(beeps, 1);

    // The wheel opens only while recording, and the key closes an open one.
    ASSERT_TRUE(hotKeys.press(Slot::toolWheel));
    EXPECT_FALSE(toolWheel.open_);
    EXPECT_EQ(beeps, 2);
    ASSERT_EQ(toasts.shown.size(), 2);
    EXPECT_EQ(toasts.shown.last().subtitle, "The tool wheel is for annotating a live recording");
    m.activeRecording().setRecordingState(RecordingState::recording);
    hotKeys.press(Slot::toolWheel);
    EXPECT_TRUE(toolWheel.open_);
    hotKeys.press(Slot::toolWheel);
    EXPECT_FALSE(toolWheel.open_);

    resetModel();
    EXPECT_TRUE(hotKeys.press(Slot::capture));
    EXPECT_TRUE(hotKeys.press(Slot::toolWheel));
    EXPECT_EQ(toasts.shown.size(), 2);
    EXPECT_FALSE(toolWheel.open_);
}

TEST(SystemPermissionProbe, TheTestDisplayCanBeRecorded)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"));
    SystemPermissionProbe probe;
    EXPECT_TRUE(probe.isGranted(PermissionKind::screenRecording));
    EXPECT_TRUE(probe.wasAsked(PermissionKind::screenRecording));
    EXPECT_FALSE(probe.isWaylandSession());
    EXPECT_TRUE(probe.unavailableReason(PermissionKind::screenRecording).isEmpty());
    EXPECT_TRUE(probe.hotKeyUnavailableReason().isEmpty());
}

// Desktops set DISPLAY for XWayland in a Wayland session, and a copy of a
// rootless XWayland's root reads nothing: the session alone decides, with
// the reason in words for input and for the capture hot key, whether
// XWayland is there (the test display stands in for it) or not. The screen
// is shared through the desktop portal, which the tests' session bus can
// start; on a bus without it the screen is not available either.
TEST(SystemPermissionProbe, AWaylandSessionHasNoInputAndSharesTheScreenThroughThePortal)
{
    const QString noBus = QStringLiteral("unix:path=/nonexistent/tollix-no-bus");
    // The environment is changed only in a child of its own: changing it
    // while library threads read it is a data race.
    if (!test::inIsolatedRun()) {
        EXPECT_TRUE(test::runCurrentTestIsolated({"env", "WAYLAND_DISPLAY=wayland-0"}));
        EXPECT_TRUE(test::runCurrentTestIsolated(
            {"env", "-u", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE=wayland"}));
        EXPECT_TRUE(
            test::runCurrentTestIsolated({"env", "-u", "DISPLAY", "WAYLAND_DISPLAY=wayland-0"}));
        EXPECT_TRUE(test::runCurrentTestIsolated(
            {"env", "WAYLAND_DISPLAY=wayland-0", "DBUS_SESSION_BUS_ADDRESS=" + noBus}));
        return;
    }
    SystemPermissionProbe probe;
    EXPECT_TRUE(probe.isWaylandSession());
    EXPECT_FALSE(probe.isGranted(PermissionKind::inputMonitoring));
    EXPECT_TRUE(
        probe.unavailableReason(PermissionKind::inputMonitoring).contains(u"Wayland session"));
    if (qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS") == noBus) {
        EXPECT_FALSE(probe.isGranted(PermissionKind::screenRecording));
        EXPECT_TRUE(probe.unavailableReason(PermissionKind::screenRecording)
                        .contains(u"no screen sharing portal"));
    } else {
        EXPECT_TRUE(probe.isGranted(PermissionKind::screenRecording));
        EXPECT_TRUE(probe.unavailableReason(PermissionKind::screenRecording).isEmpty());
    }
    EXPECT_TRUE(probe.unavailableReason(PermissionKind::accessibility).isEmpty());
    EXPECT_TRUE(probe.hotKeyUnavailableReason().contains(u"Wayland session"));
    // The line a desktop's custom shortcut runs, exactly.
    EXPECT_TRUE(probe.hotKeyUnavailableReason().endsWith(QCoreApplication::applicationFilePath() +
                                                         QStringLiteral(" --mark")));
}
