#include "TestXClient.h"
#include "input/HotKeyManager.h"
#include "support/IsolatedRun.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include "InputTestPrinting.h"

#include <X11/X.h>
#include <X11/keysym.h>

using namespace tollix;
using platform::LogLevel;
using test::xdotool;
using Slot = HotKeyManager::Slot;

namespace {

// Ctrl+Alt+Shift: combinations no desktop or other test uses.
constexpr quint32 modifiers =
    HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier | HotKeyCombo::shiftModifier;
constexpr unsigned int xModifiers = ControlMask | Mod1Mask | ShiftMask;

HotKeyCombo combo(quint32 keysym)
{
    return HotKeyCombo{quint16(keysym), modifiers};
}

bool press(const char *key)
{
    return xdotool({"key", QStringLiteral("ctrl+alt+shift+%1").arg(QLatin1String(key))});
}

class HotKeyManagerOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(test::hasTestDisplay()); }
    void TearDown() override
    {
        for (Slot slot : HotKeyManager::allSlots())
            manager.unregister(slot);
    }

    std::function<void()> counter(int &count)
    {
        return [&count] { ++count; };
    }

    HotKeyManager &manager = HotKeyManager::shared();
};

} // namespace

TEST_F(HotKeyManagerOnDisplay, APressCallsTheSlotsHandlerAndReplacingItSilencesTheOldKey)
{
    test::LogCapture log;
    int f9 = 0;
    int f10 = 0;
    ASSERT_TRUE(manager.registerHotKey(combo(XK_F9), Slot::capture, counter(f9)));
    EXPECT_TRUE(log.contains(LogLevel::Info, QStringLiteral("app"),
                             QStringLiteral("Global hot key registered (<private>): <private>")));
    ASSERT_TRUE(press("F9"));
    ASSERT_TRUE(test::waitFor([&] { return f9 == 1; }));

    ASSERT_TRUE(manager.registerHotKey(combo(XK_F10), Slot::capture, counter(f10)));
    ASSERT_TRUE(press("F9"));
    ASSERT_TRUE(press("F10"));
    // Presses reach the manager in order, so F9's would have come first.
    ASSERT_TRUE(test::waitFor([&] { return f10 == 1; }));
    EXPECT_EQ(f9, 1);
    EXPECT_EQ(manager.registered(Slot::capture), combo(XK_F10));
}

TEST_F(HotKeyManagerOnDisplay, AKeyHeldByAnotherClientIsRefusedCleanly)
{
    test::TestXClient other;
    ASSERT_TRUE(other.grabKey(XK_F11, xModifiers));
    test::LogCapture log;
    int earlier = 0;
    int refused = 0;
    ASSERT_TRUE(manager.registerHotKey(combo(XK_F10), Slot::capture, counter(earlier)));
    EXPECT_FALSE(manager.registerHotKey(combo(XK_F11), Slot::capture, counter(refused)));
    EXPECT_TRUE(log.contains(LogLevel::Error, QStringLiteral("app"),
                             QStringLiteral("XGrabKey failed for <private>: 10")));
    EXPECT_EQ(manager.registered(Slot::capture), std::nullopt);

    // The slot's earlier key was let go, and the process lives on to take
    // another one.
    int wheel = 0;
    ASSERT_TRUE(manager.registerHotKey(combo(XK_F12), Slot::toolWheel, counter(wheel)));
    ASSERT_TRUE(press("F10"));
    ASSERT_TRUE(press("F11"));
    ASSERT_TRUE(press("F12"));
    ASSERT_TRUE(test::waitFor([&] { return wheel == 1; }));
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(refused, 0);
    other.ungrabKey(XK_F11, xModifiers);
}

TEST_F(HotKeyManagerOnDisplay, AHotKeyHoldsEveryLockVariantAndOnlyOneSlot)
{
    int wheel = 0;
    ASSERT_TRUE(manager.registerHotKey(combo(XK_F12), Slot::toolWheel, counter(wheel)));
    test::TestXClient other;
    EXPECT_FALSE(other.grabKey(XK_F12, xModifiers));
    EXPECT_FALSE(other.grabKey(XK_F12, xModifiers | LockMask));
    EXPECT_FALSE(other.grabKey(XK_F12, xModifiers | Mod2Mask)); // Num Lock
    EXPECT_FALSE(other.grabKey(XK_F12, xModifiers | LockMask | Mod2Mask));
    EXPECT_TRUE(other.grabKey(XK_F12, ControlMask | Mod1Mask));
    other.ungrabKey(XK_F12, ControlMask | Mod1Mask);

    int capture = 0;
    EXPECT_FALSE(manager.registerHotKey(combo(XK_F12), Slot::capture, counter(capture)));
    manager.unregister(Slot::microphone); // never registered: nothing happens

    manager.unregister(Slot::toolWheel);
    EXPECT_TRUE(other.grabKey(XK_F12, xModifiers));
    other.ungrabKey(XK_F12, xModifiers);
}

TEST(HotKeyManager, Slots)
{
    EXPECT_EQ(HotKeyManager::allSlots(),
              (QList<HotKeyManager::Slot>{Slot::capture, Slot::toolWheel, Slot::microphone}));
    EXPECT_EQ(HotKeyManager::slotFromRawValue(4), Slot::microphone);
    EXPECT_EQ(HotKeyManager::slotFromRawValue(3), std::nullopt);
    EXPECT_EQ(HotKeyManager::slotName(Slot::toolWheel), "toolWheel");
}

TEST(HotKeyManager, WithoutADisplayRegistrationFails)
{
    // The environment is changed only in a child of its own: changing it
    // while library threads read it is a data race.
    if (!test::inIsolatedRun()) {
        EXPECT_TRUE(test::runCurrentTestIsolated({"env", "-u", "DISPLAY"}));
        return;
    }
    test::LogCapture log;
    int calls = 0;
    EXPECT_FALSE(
        HotKeyManager::shared().registerHotKey(combo(XK_F9), Slot::capture, [&calls] { ++calls; }));
    EXPECT_TRUE(log.contains(LogLevel::Error, QStringLiteral("app"),
                             QStringLiteral("XGrabKey failed for <private>: 0")));
    EXPECT_EQ(HotKeyManager::shared().registered(Slot::capture), std::nullopt);
}

// A grab takes its key from whichever program has the keyboard, so a key
// without Ctrl, Alt or Super (F5 reloads a browser's page) is never grabbed,
// whichever slot asks: another client can still take it afterwards.
TEST_F(HotKeyManagerOnDisplay, AKeyWithoutCtrlAltOrSuperIsNeverGrabbed)
{
    struct Row
    {
        const char *name;
        quint32 keysym;
        quint32 modifiers;
        unsigned int xModifiers;
        bool grabbed;
    };
    const QList<Row> rows{
        {"F5 alone", XK_F5, 0, 0, false},
        {"Shift+F5", XK_F5, HotKeyCombo::shiftModifier, ShiftMask, false},
        {"a letter alone", XK_m, 0, 0, false},
        {"Shift and a letter", XK_m, HotKeyCombo::shiftModifier, ShiftMask, false},
        {"Ctrl+Alt+Shift+F5", XK_F5, modifiers, xModifiers, true},
    };
    for (Slot slot : HotKeyManager::allSlots()) {
        for (const Row &row : rows) {
            SCOPED_TRACE(QStringLiteral("%1 for %2")
                             .arg(QLatin1String(row.name), HotKeyManager::slotName(slot))
                             .toStdString());
            test::LogCapture log;
            int presses = 0;
            const HotKeyCombo combo{quint16(row.keysym), row.modifiers};
            EXPECT_EQ(manager.registerHotKey(combo, slot, counter(presses)), row.grabbed);
            EXPECT_EQ(manager.registered(slot).has_value(), row.grabbed);
            if (!row.grabbed) {
                EXPECT_TRUE(log.contains(
                    LogLevel::Error, QStringLiteral("app"),
                    QStringLiteral("Not taking %1 for %2 from every program: a global shortcut "
                                   "needs Ctrl, Alt or Super")
                        .arg(combo.label(), HotKeyManager::slotName(slot))));
            }
            test::TestXClient other;
            EXPECT_EQ(other.grabKey(row.keysym, row.xModifiers), !row.grabbed);
            other.ungrabKey(row.keysym, row.xModifiers);
            manager.unregister(slot);
        }
    }
}
