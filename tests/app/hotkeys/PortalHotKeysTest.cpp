// The global hot keys as the desktop's global shortcuts in a Wayland
// session: the shortcuts the portal is given, presses reaching the model, and
// the X grabs that stay where no portal binds the keys. The portal is a
// stand-in on a session bus of each test's own.

#include "app/hotkeys/PortalHotKeys.h"
#include "app/hotkeys/HotKeysController.h"
#include "app/hotkeys/SessionHotKeys.h"
#include "app/permissions/PermissionsController.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "platform/portal/GlobalShortcutsPortal.h"
#include "support/FakeShortcutsPortal.h"
#include "support/IsolatedRun.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include <QSignalSpy>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <optional>

using namespace tollix;
using platform::GlobalShortcutsPortal;
using test::FakeShortcutsPortal;
using Slot = HotKeyManager::Slot;

namespace {

const HotKeyCombo ctrlAltB{quint16(XK_b), HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier};

GlobalShortcutsPortal::Limits testLimits()
{
    return {std::chrono::milliseconds(1500), std::chrono::milliseconds(1500)};
}

// Runs the test again in a Wayland session on a bus of its own; true in
// that run.
bool inWaylandOnBusOfItsOwn()
{
    if (test::inIsolatedRun())
        return true;
    EXPECT_TRUE(test::runCurrentTestIsolated(
        QStringList{QStringLiteral("env"), QStringLiteral("WAYLAND_DISPLAY=wayland-0")} +
        FakeShortcutsPortal::busOfItsOwn()));
    return false;
}

// The application's model over the session's hot keys and the real
// permission probe, joined as the application joins them.
class DesktopHotKeys : public test::ModelFixture
{
protected:
    AppModel &desktopModel()
    {
        AppModel::Services made = services();
        made.hotKeys = &sessionKeys;
        made.permissions = &probe;
        m_model = std::make_unique<AppModel>(settings, *store, made);
        QObject::connect(&sessionKeys, &SessionHotKeys::desktopBindsKeysChanged, m_model.get(),
                         [this] {
                             m_model->permissions().refreshPermissions();
                             m_model->hotKeys().registerCaptureHotKey();
                         });
        return *m_model;
    }

    GlobalShortcutsPortal portal{testLimits()};
    PortalHotKeys portalKeys{portal};
    // hotKeys, the fixture's fake, stands for the X grabs.
    SessionHotKeys sessionKeys{hotKeys, &portalKeys};
    SystemPermissionProbe probe{[this] { return sessionKeys.desktopBindsKeys(); }};

private:
    std::unique_ptr<AppModel> m_model;
};

} // namespace

TEST(PortalHotKeys, TriggerNamesTheModifiersThenTheKeysym)
{
    const struct
    {
        HotKeyCombo combo;
        const char *trigger;
    } cases[] = {
        {ctrlAltB, "CTRL+ALT+B"},
        {HotKeyCombo::defaultCaptureHotKey(), "ALT+LOGO+B"},
        {HotKeyCombo::defaultToolWheelHotKey(), "ALT+T"},
        {HotKeyCombo{quint16(XK_F6), HotKeyCombo::shiftModifier}, "SHIFT+F6"},
        {HotKeyCombo{quint16(XK_space), HotKeyCombo::ctrlModifier}, "CTRL+space"},
        {HotKeyCombo{quint16(XK_KP_1), HotKeyCombo::allModifiers}, "CTRL+ALT+SHIFT+LOGO+KP_1"},
        {HotKeyCombo{quint16(XK_5), 0}, "5"},
        {HotKeyCombo{}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PortalHotKeys::trigger(c.combo), QString::fromLatin1(c.trigger)) << c.trigger;
}

TEST(PortalHotKeys, TheSessionHoldsTheSlotsRegisteredBeforeItAndPassesOnTheirPresses)
{
    if (!inWaylandOnBusOfItsOwn())
        return;
    FakeShortcutsPortal stand;
    ASSERT_TRUE(stand.isRunning());
    GlobalShortcutsPortal portal(testLimits());
    PortalHotKeys keys(portal);
    QList<Slot> pressed;
    auto handler = [&pressed](Slot slot) { return [&pressed, slot] { pressed.append(slot); }; };

    // No session yet: nothing holds the keys.
    EXPECT_FALSE(keys.registerHotKey(ctrlAltB, Slot::capture, handler(Slot::capture)));
    EXPECT_FALSE(keys.registerHotKey(HotKeyCombo::defaultToolWheelHotKey(), Slot::toolWheel,
                                     handler(Slot::toolWheel)));
    QSignalSpy opened(&keys, &PortalHotKeys::opened);
    keys.open();
    ASSERT_TRUE(test::waitFor([&] { return !opened.isEmpty(); })) << portal.failure().toStdString();

    const QList<FakeShortcutsPortal::Shortcut> expected = {
        {QStringLiteral("capture"), QStringLiteral("Capture bug"), QStringLiteral("CTRL+ALT+B")},
        {QStringLiteral("toolWheel"), QStringLiteral("Open tool wheel"), QStringLiteral("ALT+T")},
    };
    EXPECT_EQ(stand.calls().created, QList<QList<FakeShortcutsPortal::Shortcut>>{expected});
    EXPECT_EQ(stand.calls().bound, QList<QList<FakeShortcutsPortal::Shortcut>>{expected});

    // The desktop owns the session's keys; a slot it was made without stays
    // out of it.
    EXPECT_TRUE(keys.registerHotKey(HotKeyCombo::defaultCaptureHotKey(), Slot::capture,
                                    handler(Slot::capture)));
    EXPECT_FALSE(keys.registerHotKey(HotKeyCombo::defaultMicrophoneHotKey(), Slot::microphone,
                                     handler(Slot::microphone)));

    stand.activate(QStringLiteral("capture"));
    stand.activate(QStringLiteral("microphone"));
    stand.activate(QStringLiteral("toolWheel"));
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() >= 2; }));
    EXPECT_EQ(pressed, (QList<Slot>{Slot::capture, Slot::toolWheel}));

    // An emptied slot's press does nothing.
    keys.unregister(Slot::toolWheel);
    stand.activate(QStringLiteral("toolWheel"));
    stand.activate(QStringLiteral("capture"));
    ASSERT_TRUE(test::waitFor([&] { return pressed.size() >= 3; }));
    EXPECT_EQ(pressed, (QList<Slot>{Slot::capture, Slot::toolWheel, Slot::capture}));
}

// KDE opens its settings dialog at every binding; a desktop that holds
// every shortcut from an earlier start is not asked again. Whichever way the
// session opens, the desktop's presses reach the hot keys.
TEST(PortalHotKeys, BindsOnlyWhatTheDesktopDoesNotHoldAndPressesArriveEitherWay)
{
    if (!inWaylandOnBusOfItsOwn())
        return;
    using Answer = FakeShortcutsPortal::Answer;
    const FakeShortcutsPortal::Shortcut heldCapture{
        QStringLiteral("capture"), QStringLiteral("Capture bug"), QStringLiteral("CTRL+SHIFT+X")};
    const FakeShortcutsPortal::Shortcut heldWheel{
        QStringLiteral("toolWheel"), QStringLiteral("Open tool wheel"), QStringLiteral("ALT+W")};
    const struct
    {
        const char *name;
        FakeShortcutsPortal::Options stand;
        qsizetype bindings;
    } cases[] = {
        {"a first start: the desktop holds nothing", {}, 1},
        {"a later start: the desktop holds every shortcut", {.held = {heldCapture, heldWheel}}, 0},
        {"the desktop lacks one shortcut", {.held = {heldCapture}}, 1},
        {"ListShortcuts is missing",
         {.listShortcuts = Answer::refused, .held = {heldCapture, heldWheel}},
         1},
        {"ListShortcuts fails",
         {.listShortcuts = Answer::failed, .held = {heldCapture, heldWheel}},
         1},
        {"ListShortcuts never answers",
         {.listShortcuts = Answer::noResponse, .held = {heldCapture, heldWheel}},
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeShortcutsPortal stand(c.stand);
        ASSERT_TRUE(stand.isRunning());
        GlobalShortcutsPortal portal(testLimits());
        PortalHotKeys keys(portal);
        QList<Slot> pressed;
        keys.registerHotKey(ctrlAltB, Slot::capture, [&pressed] { pressed.append(Slot::capture); });
        keys.registerHotKey(HotKeyCombo::defaultToolWheelHotKey(), Slot::toolWheel,
                            [&pressed] { pressed.append(Slot::toolWheel); });
        QSignalSpy opened(&keys, &PortalHotKeys::opened);

        keys.open();
        ASSERT_TRUE(test::waitFor([&] { return !opened.isEmpty(); }))
            << portal.failure().toStdString();
        EXPECT_EQ(stand.calls().listedSessions, QStringList{stand.sessionHandle()});
        EXPECT_EQ(stand.calls().bound.size(), c.bindings);

        stand.activate(QStringLiteral("toolWheel"));
        stand.activate(QStringLiteral("capture"));
        ASSERT_TRUE(test::waitFor([&] { return pressed.size() >= 2; }));
        EXPECT_EQ(pressed, (QList<Slot>{Slot::toolWheel, Slot::capture}));
    }
}

// The capture key's X grab is refused at first; once the desktop binds the
// keys, the grabs are let go, the refusal and the reason why the key cannot
// reach Tollix go away, and presses from the desktop mark and open the wheel.
TEST_F(DesktopHotKeys, TheKeysMoveToTheDesktopOnceItsPortalBindsThem)
{
    if (!inWaylandOnBusOfItsOwn())
        return;
    FakeShortcutsPortal stand;
    ASSERT_TRUE(stand.isRunning());
    hotKeys.taken.append(settings.hotKey());
    AppModel &m = desktopModel();
    m.permissions().refreshPermissions();
    EXPECT_TRUE(m.permissions().hotKeyUnavailable().endsWith(QStringLiteral(" --mark")));

    m.hotKeys().registerCaptureHotKey();
    EXPECT_TRUE(m.fixableProblems().problems().contains(FixableProblem::Key::hotKey));
    EXPECT_TRUE(hotKeys.registered.contains(Slot::toolWheel));

    ASSERT_TRUE(test::waitFor([&] { return sessionKeys.desktopBindsKeys(); }))
        << portal.failure().toStdString();
    const QList<FakeShortcutsPortal::Shortcut> expected = {
        {QStringLiteral("capture"), QStringLiteral("Capture bug"), QStringLiteral("ALT+LOGO+B")},
        {QStringLiteral("toolWheel"), QStringLiteral("Open tool wheel"), QStringLiteral("ALT+T")},
    };
    EXPECT_EQ(stand.calls().created, QList<QList<FakeShortcutsPortal::Shortcut>>{expected});
    EXPECT_EQ(stand.calls().bound, QList<QList<FakeShortcutsPortal::Shortcut>>{expected});
    EXPECT_TRUE(hotKeys.registered.isEmpty());
    EXPECT_TRUE(m.permissions().hotKeyUnavailable().isEmpty());
    EXPECT_FALSE(m.fixableProblems().problems().contains(FixableProblem::Key::hotKey));

    // Not recording: the mark is refused with a beep; the wheel opens while
    // recording.
    stand.activate(QStringLiteral("capture"));
    ASSERT_TRUE(test::waitFor([&] { return beeps == 1; }));
    m.activeRecording().setRecordingState(RecordingState::recording);
    stand.activate(QStringLiteral("toolWheel"));
    ASSERT_TRUE(test::waitFor([&] { return toolWheel.open_; }));
}

TEST(SessionHotKeys, TheXGrabsStayWhereNoPortalBindsTheKeys)
{
    if (!inWaylandOnBusOfItsOwn())
        return;
    const struct
    {
        const char *name;
        std::optional<FakeShortcutsPortal::Options> portal;
    } cases[] = {
        {"no portal service (sway)", std::nullopt},
        {"a portal without global shortcuts (GNOME 43)", FakeShortcutsPortal::Options{false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FakeShortcutsPortal> stand;
        if (c.portal) {
            stand.emplace(*c.portal);
            ASSERT_TRUE(stand->isRunning());
        }
        test::FakeHotKeys grabs;
        GlobalShortcutsPortal portal(testLimits());
        PortalHotKeys portalKeys(portal);
        SessionHotKeys keys(grabs, &portalKeys);
        QSignalSpy unavailable(&portalKeys, &PortalHotKeys::unavailable);
        int presses = 0;

        EXPECT_TRUE(keys.registerHotKey(ctrlAltB, Slot::capture, [&presses] { ++presses; }));
        ASSERT_TRUE(test::waitFor([&] { return !unavailable.isEmpty(); }));
        EXPECT_FALSE(keys.desktopBindsKeys());
        EXPECT_EQ(grabs.registered.value(Slot::capture), ctrlAltB);
        EXPECT_TRUE(grabs.press(Slot::capture));
        EXPECT_EQ(presses, 1);
        // Later registrations go straight to the grabs.
        EXPECT_TRUE(
            keys.registerHotKey(HotKeyCombo::defaultToolWheelHotKey(), Slot::toolWheel, [] {}));
        EXPECT_TRUE(grabs.registered.contains(Slot::toolWheel));
        const SystemPermissionProbe probe([&keys] { return keys.desktopBindsKeys(); });
        EXPECT_TRUE(probe.hotKeyUnavailableReason().endsWith(QStringLiteral(" --mark")));
    }
}
