#include "TestXClient.h"
#include "app/hotkeys/HotKeysController.h"
#include "app/problems/ProblemsController.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

using namespace tollix;
using Slot = HotKeyManager::Slot;

namespace {

// Ctrl+Alt+Shift: combinations no desktop or other test uses.
constexpr quint32 modifiers =
    HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier | HotKeyCombo::shiftModifier;

// The model with the process's real X key grabs.
class AppModelHotKeyOnDisplay : public test::ModelFixture
{
protected:
    void SetUp() override { ASSERT_TRUE(test::hasTestDisplay()); }
    void TearDown() override
    {
        for (Slot slot : HotKeyManager::allSlots())
            realKeys.unregister(slot);
    }

    AppModel &realModel()
    {
        AppModel::Services withRealKeys = services();
        withRealKeys.hotKeys = &realKeys;
        if (!m_model)
            m_model = std::make_unique<AppModel>(settings, *store, withRealKeys);
        return *m_model;
    }

    SystemHotKeys realKeys;

private:
    std::unique_ptr<AppModel> m_model;
};

} // namespace

TEST_F(AppModelHotKeyOnDisplay, ThePressedCaptureHotKeyMarksABug)
{
    settings.setHotKey(HotKeyCombo{quint16(XK_F8), modifiers});
    settings.setToolWheelHotKey(HotKeyCombo{quint16(XK_F6), modifiers});
    AppModel &m = realModel();
    m.hotKeys().registerCaptureHotKey();
    EXPECT_FALSE(m.fixableProblems().problems().contains(FixableProblem::Key::hotKey));

    ASSERT_TRUE(test::xdotool({"key", "ctrl+alt+shift+F8"}));
    // Nothing records yet, so the mark is refused the way the user sees it.
    ASSERT_TRUE(test::waitFor([this] { return !toasts.shown.isEmpty(); }));
    EXPECT_EQ(toasts.shown.first().title, "Not recording");
    EXPECT_EQ(beeps, 1);
}

TEST_F(AppModelHotKeyOnDisplay, ACombinationAnotherClientHoldsIsTheHotKeyProblem)
{
    test::TestXClient other;
    ASSERT_TRUE(other.grabKey(XK_F7, ControlMask | Mod1Mask | ShiftMask));
    settings.setHasCompletedOnboarding(true);
    settings.setHotKey(HotKeyCombo{quint16(XK_F7), modifiers});
    settings.setToolWheelHotKey(HotKeyCombo{quint16(XK_F6), modifiers});
    AppModel &m = realModel();

    m.hotKeys().registerCaptureHotKey();

    const FixableProblem problem =
        m.fixableProblems().problems().value(FixableProblem::Key::hotKey);
    EXPECT_EQ(problem.title, "Shortcut Ctrl+Alt+Shift+F7 is not available");
    EXPECT_EQ(problem.message, "The system refused to register it — another app probably owns "
                               "that combination. Pick a different shortcut under Shortcuts.");
    ASSERT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(toasts.shown.first().actionTitle, "Open Shortcuts");
    // The tool wheel's key was registered all the same.
    EXPECT_EQ(HotKeyManager::shared().registered(Slot::toolWheel),
              (HotKeyCombo{quint16(XK_F6), modifiers}));
    other.ungrabKey(XK_F7, ControlMask | Mod1Mask | ShiftMask);
}
