// The global hot keys on their own, over a small stand-in for the rest of the
// model: registering the stored keys, changing them, and what a press does.

#include "app/hotkeys/HotKeysController.h"
#include "app/hotkeys/HotKeysHub.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "support/AppFakes.h"
#include "support/LogCapture.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <memory>

using namespace tollix;
using Key = FixableProblem::Key;
using Slot = HotKeyManager::Slot;

namespace {

const HotKeyCombo ctrlAltB{quint16(XK_b), HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier};
const HotKeyCombo ctrlAltK{quint16(XK_k), HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier};

// The problems kept by key, the toast each report allowed, and the presses.
class FakeHotKeysHub final : public HotKeysHub
{
public:
    void markBug() override { ++marks; }
    bool isToolWheelOpen() const override { return wheelOpen; }
    void closeToolWheel() override { wheelOpen = false; }
    void showToolWheel() override
    {
        ++wheelShows;
        wheelOpen = true;
    }
    void reportProblem(const FixableProblem &problem, bool toastAllowed, double duration) override
    {
        problems.insert(problem.key, problem);
        reports.append({toastAllowed, duration});
    }
    void clearProblem(Key key) override { problems.remove(key); }

    int marks = 0;
    int wheelShows = 0;
    bool wheelOpen = false;
    QMap<Key, FixableProblem> problems;
    QList<std::pair<bool, double>> reports;
};

class HotKeysControllerTest : public ::testing::Test
{
protected:
    HotKeysController &controller()
    {
        if (!m_controller)
            m_controller = std::make_unique<HotKeysController>(hub, settings, &registry);
        return *m_controller;
    }
    void dropController() { m_controller.reset(); }

    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::FakeHotKeys registry;
    FakeHotKeysHub hub;

private:
    std::unique_ptr<HotKeysController> m_controller;
};

} // namespace

TEST(HotKeyLabel, NamesTheModifiersThenTheKey)
{
    const struct
    {
        HotKeyCombo combo;
        const char *label;
    } cases[] = {
        {ctrlAltK, "Ctrl+Alt+K"},
        {HotKeyCombo::defaultCaptureHotKey(), "Alt+Super+B"},
        {HotKeyCombo{quint16(XK_F6), HotKeyCombo::shiftModifier}, "Shift+F6"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HotKeysController::hotKeyLabel(c.combo), QString::fromUtf8(c.label));
}

TEST_F(HotKeysControllerTest, ARefusedCaptureKeyIsAProblemAndTheWheelKeyIsStillTried)
{
    struct Case
    {
        const char *name;
        bool captureTaken;
        bool wheelTaken;
        bool problem;
        bool wheelLogged;
    };
    const Case cases[] = {
        {"both free", false, false, false, false},
        {"capture key taken", true, false, true, false},
        {"wheel key taken", false, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        registry.taken.clear();
        registry.attempts.clear();
        hub.reports.clear();
        hub.problems.insert(Key::hotKey,
                            FixableProblem{Key::hotKey, QStringLiteral("earlier"), {}, {}, {}, {}});
        if (c.captureTaken)
            registry.taken.append(settings.hotKey());
        if (c.wheelTaken)
            registry.taken.append(settings.toolWheelHotKey());
        test::LogCapture log;

        controller().registerCaptureHotKey();

        EXPECT_EQ(hub.problems.contains(Key::hotKey), c.problem);
        ASSERT_EQ(registry.attempts.size(), 2);
        EXPECT_EQ(registry.attempts.last().first, Slot::toolWheel);
        EXPECT_EQ(bool(log.contains(platform::LogLevel::Error, QStringLiteral("app"),
                                    QStringLiteral("Tool wheel shortcut Alt+T is taken by "
                                                   "another app"))),
                  c.wheelLogged);
        if (!c.problem)
            continue;
        const FixableProblem problem = hub.problems.value(Key::hotKey);
        EXPECT_EQ(problem.title, "Shortcut Alt+Super+B is not available");
        EXPECT_EQ(problem.symbol, "keyboard");
        ASSERT_TRUE(problem.place);
        const auto *place = std::get_if<FixableProblem::ProjectPlace>(&*problem.place);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->section, ProjectSection::shortcuts);
        EXPECT_EQ(hub.reports, (QList<std::pair<bool, double>>{{true, 10.0}}));
    }
}

TEST_F(HotKeysControllerTest, ARefusedNewKeyPutsThePreviousOneBack)
{
    controller().registerCaptureHotKey();
    const HotKeyCombo capture = settings.hotKey();
    const HotKeyCombo wheel = settings.toolWheelHotKey();
    registry.taken.append(ctrlAltK);

    // The capture key's refusal is the problem; the wheel's only goes back.
    controller().setCaptureHotKey(ctrlAltK);
    EXPECT_EQ(settings.hotKey(), capture);
    EXPECT_EQ(registry.registered.value(Slot::capture), capture);
    EXPECT_EQ(hub.problems.value(Key::hotKey).title, "Shortcut Ctrl+Alt+K is not available");
    hub.problems.clear();
    controller().setToolWheelHotKey(ctrlAltK);
    EXPECT_EQ(settings.toolWheelHotKey(), wheel);
    EXPECT_EQ(registry.registered.value(Slot::toolWheel), wheel);
    EXPECT_TRUE(hub.problems.isEmpty());

    hub.problems.insert(Key::hotKey, FixableProblem{Key::hotKey, {}, {}, {}, {}, {}});
    controller().setCaptureHotKey(ctrlAltB);
    controller().setToolWheelHotKey(HotKeyCombo{quint16(XK_F6), HotKeyCombo::ctrlModifier});
    EXPECT_EQ(settings.hotKey(), ctrlAltB);
    EXPECT_EQ(registry.registered.value(Slot::capture), ctrlAltB);
    EXPECT_EQ(registry.registered.value(Slot::toolWheel).keyCode, quint16(XK_F6));
    EXPECT_FALSE(hub.problems.contains(Key::hotKey));
}

TEST_F(HotKeysControllerTest, PressesMarkAndToggleTheWheelWhileTheControllerLives)
{
    controller().registerCaptureHotKey();
    // A changed key keeps its handler.
    controller().setToolWheelHotKey(ctrlAltK);

    ASSERT_TRUE(registry.press(Slot::capture));
    EXPECT_EQ(hub.marks, 1);
    registry.press(Slot::toolWheel);
    EXPECT_TRUE(hub.wheelOpen);
    registry.press(Slot::toolWheel);
    EXPECT_FALSE(hub.wheelOpen);
    EXPECT_EQ(hub.wheelShows, 1);

    dropController();
    registry.press(Slot::capture);
    registry.press(Slot::toolWheel);
    EXPECT_EQ(hub.marks, 1);
    EXPECT_EQ(hub.wheelShows, 1);
}

TEST_F(HotKeysControllerTest, WithoutARegistryNothingIsRegisteredOrReported)
{
    HotKeysController alone(hub, settings, nullptr);
    alone.registerCaptureHotKey();
    alone.setToolWheelHotKey(ctrlAltK);
    EXPECT_TRUE(hub.problems.isEmpty());
    EXPECT_TRUE(hub.reports.isEmpty());
    EXPECT_EQ(settings.toolWheelHotKey(), ctrlAltK);
}
