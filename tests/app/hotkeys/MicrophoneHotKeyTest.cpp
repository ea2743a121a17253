// The global microphone key (Super+F5 unless changed): taken while a
// recording runs, left to the quick capture window while it is open, and what
// a press does.

#include "support/ModelFixture.h"

#include "app/hotkeys/MicrophoneHotKey.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/narration/NarrationController.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "support/WaitFor.h"
#include "ui/quick/QuickWindowController.h"

#include <QWidget>

#include <X11/keysym.h>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

using Slot = HotKeyManager::Slot;

class MicrophoneHotKeyTest : public test::ModelFixture
{
protected:
    MicrophoneHotKeyTest()
    {
        MicrophoneHotKey::Environment environment;
        environment.quickWindowVisible = [this] { return windowOpen; };
        environment.devices = [this] { return devices; };
        environment.defaultDevice = [this] { return defaultDevice; };
        environment.toasts = &toasts;
        key = std::make_unique<MicrophoneHotKey>(model().activeRecording(), model().narration(),
                                                 settings, hotKeys, timers, std::move(environment));
    }

    bool keyRegistered() const { return hotKeys.registered.contains(Slot::microphone); }

    // A mark opens the quick capture window, as the application does it.
    void openQuickWindow()
    {
        key->quickWindowOpening();
        windowOpen = true;
    }

    void stopAndWait()
    {
        auto stop = model().recording().stopRecording();
        ASSERT_TRUE(test::waitFor([&] {
            pass(0.2);
            return model().activeRecording().recordingState() == RecordingState::idle;
        }));
    }

    std::unique_ptr<MicrophoneHotKey> key;
    bool windowOpen = false;
    QList<std::pair<QString, QString>> devices;
    std::optional<QString> defaultDevice;
};

TEST_F(MicrophoneHotKeyTest, TheKeyIsTakenWhileRecordingAndLeftToTheQuickWindow)
{
    // Idle: nothing to take.
    key->registerKey();
    EXPECT_FALSE(keyRegistered());

    startDisplayRecording();
    ASSERT_TRUE(keyRegistered());
    EXPECT_EQ(hotKeys.registered.value(Slot::microphone),
              (HotKeyCombo{XK_F5, HotKeyCombo::superModifier}));

    // The open window reads F5 itself until it has gone, however long it
    // takes to fade out.
    openQuickWindow();
    EXPECT_FALSE(keyRegistered());
    timers.advance(MicrophoneHotKey::quickWindowPollSeconds * 3);
    EXPECT_FALSE(keyRegistered());
    key->registerKey();
    EXPECT_FALSE(keyRegistered()) << "a commit while the window fades takes nothing";
    windowOpen = false;
    timers.advance(MicrophoneHotKey::quickWindowPollSeconds);
    EXPECT_TRUE(keyRegistered());

    // A window still open when the recording stops gives nothing back later.
    openQuickWindow();
    stopAndWait();
    EXPECT_FALSE(keyRegistered());
    windowOpen = false;
    timers.advance(1);
    key->registerKey();
    EXPECT_FALSE(keyRegistered());
}

TEST_F(MicrophoneHotKeyTest, AFakeRecordingTakesTheKeyToo)
{
    model().recording().startFakeRecording();
    ASSERT_TRUE(keyRegistered());
    openQuickWindow();
    EXPECT_FALSE(keyRegistered());
    windowOpen = false;
    timers.advance(MicrophoneHotKey::quickWindowPollSeconds);
    EXPECT_TRUE(keyRegistered());
    model().recording().stopFakeRecording();
    EXPECT_FALSE(keyRegistered());
}

TEST_F(MicrophoneHotKeyTest, ARefusedKeyIsOnlyLogged)
{
    hotKeys.taken.append(HotKeyCombo::defaultMicrophoneHotKey());
    startDisplayRecording();
    EXPECT_FALSE(keyRegistered());
    EXPECT_FALSE(model().fixableProblems().problems().contains(FixableProblem::Key::hotKey));
}

// A new combination from the settings page replaces the one held while a
// recording runs, waits for the quick window like the first one, and is
// taken by the next recording when set while idle.
TEST_F(MicrophoneHotKeyTest, ANewKeyFromTheSettingsReplacesTheOneHeld)
{
    const HotKeyCombo superShiftM{XK_m, HotKeyCombo::superModifier | HotKeyCombo::shiftModifier};
    const HotKeyCombo ctrlAltF7{XK_F7, HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier};
    settings.setMicrophoneHotKey(superShiftM);
    EXPECT_FALSE(keyRegistered()) << "idle: nothing to take";

    startDisplayRecording();
    EXPECT_EQ(hotKeys.registered.value(Slot::microphone), superShiftM);
    settings.setMicrophoneHotKey(ctrlAltF7);
    EXPECT_EQ(hotKeys.registered.value(Slot::microphone), ctrlAltF7);

    openQuickWindow();
    settings.setMicrophoneHotKey(superShiftM);
    EXPECT_FALSE(keyRegistered()) << "the open quick window keeps the key free";
    windowOpen = false;
    timers.advance(MicrophoneHotKey::quickWindowPollSeconds);
    EXPECT_EQ(hotKeys.registered.value(Slot::microphone), superShiftM);

    // The new key does what the old one did.
    model().narration().toggleTalkToCapture(true);
    ASSERT_TRUE(model().narration().handsFreeActive());
    ASSERT_TRUE(hotKeys.press(Slot::microphone));
    EXPECT_FALSE(model().narration().handsFreeActive());
    pass(0.2);
    stopAndWait();
    for (const auto &attempt : hotKeys.attempts)
        EXPECT_TRUE(attempt.second.canBeGlobal()) << attempt.second.label().toStdString();
}

TEST_F(MicrophoneHotKeyTest, TheKeyPicksTheMicrophoneForTalkToCapture)
{
    struct Case
    {
        const char *name;
        QList<std::pair<QString, QString>> devices;
        QString last;
        std::optional<QString> defaultDevice;
        std::optional<QString> chosen; // none: the "No microphone connected" toast
    };
    const QList<std::pair<QString, QString>> two{{"usb", "USB Mic"}, {"desk", "Desk Mic"}};
    const QList<Case> cases{
        {"the remembered one when attached", two, "desk", "usb", "desk"},
        {"the default when the remembered one is unplugged", two, "gone", "usb", "usb"},
        {"the first listed without a default", two, "", std::nullopt, "usb"},
        {"none at all", {}, "", std::nullopt, std::nullopt},
    };
    startDisplayRecording();
    model().narration().toggleTalkToCapture(false);
    ASSERT_FALSE(model().narration().handsFreeActive());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        devices = c.devices;
        defaultDevice = c.defaultDevice;
        // The dictation microphone setting carries the remembered one along.
        settings.setDictationMicrophoneUID("unset");
        settings.setLastAudioSourceUID(c.last);
        const qsizetype shown = toasts.shown.size();
        ASSERT_TRUE(hotKeys.press(Slot::microphone));
        if (c.chosen) {
            EXPECT_EQ(settings.dictationMicrophoneUID(), *c.chosen);
        } else {
            EXPECT_EQ(settings.dictationMicrophoneUID(), "unset");
            ASSERT_EQ(toasts.shown.size(), shown + 1);
            EXPECT_EQ(toasts.shown.last().title, "No microphone connected");
            EXPECT_EQ(toasts.shown.last().symbol, "mic.slash");
            EXPECT_EQ(toasts.shown.last().duration, 1.6);
        }
        // The permission check ends before the next press.
        pass(0.2);
        model().narration().toggleTalkToCapture(false);
    }

    // While talk to capture runs, the key turns it off, whatever is attached.
    devices = {};
    model().narration().toggleTalkToCapture(true);
    ASSERT_TRUE(model().narration().handsFreeActive());
    hotKeys.press(Slot::microphone);
    EXPECT_FALSE(model().narration().handsFreeActive());

    // While the quick window shows, a press (one that was on its way) does
    // nothing.
    devices = two;
    windowOpen = true;
    settings.setDictationMicrophoneUID("unset");
    key->handlePress();
    EXPECT_EQ(settings.dictationMicrophoneUID(), "unset");
    windowOpen = false;
    stopAndWait();
    // Not recording: nothing either.
    key->handlePress();
    EXPECT_EQ(settings.dictationMicrophoneUID(), "unset");
}

TEST_F(MicrophoneHotKeyTest, TheMicrophoneActionDictatesIntoTheOpenQuickWindow)
{
    startDisplayRecording();
    capture.last->addSegment(clock.hostTime() - 30, clock.hostTime() + 60);
    model().marking().markBug();
    ASSERT_EQ(quickWindows.size(), 1);
    const QUuid id = quickWindows.last().first;
    ASSERT_TRUE(test::waitFor([&] { return model().library().bug(id).has_value(); }));

    QuickWindowController::Environment environment;
    environment.timers = &timers;
    environment.pointerScreen = [] { return QRect(0, 0, 1920, 1080); };
    QuickWindowController quick(std::move(environment));
    windows.quickCapture = [&quick] { return quick.isOpen() ? quick.state() : nullptr; };
    quick.show(model().marking().newQuickCaptureState(id, 1, 30), ToastPosition::topRight,
               model().marking().makeQuickWindowActions());
    QuickCaptureState *state = quick.state();
    ASSERT_TRUE(quick.isOpen() && state);

    model().narration().toggleMicrophone(QStringLiteral("desk"));
    EXPECT_EQ(settings.dictationMicrophoneUID(), "desk");
    EXPECT_EQ(state->microphoneUID(), std::optional<QString>("desk"));
    EXPECT_TRUE(state->isDictating());
    ASSERT_TRUE(test::waitFor([this] { return speech.voiceNotes.starts == 1; }));
    EXPECT_TRUE(speech.voiceNotes.path->endsWith("/dictation.m4a"));

    // Without a device the window's dictation ends.
    model().narration().toggleMicrophone(std::nullopt);
    EXPECT_FALSE(state->isDictating());
    quick.close();
    stopAndWait();
}

} // namespace
