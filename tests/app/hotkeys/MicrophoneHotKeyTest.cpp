// F5, the global microphone key: taken while a recording runs, left to the
// quick capture window while it is open, and what a press does.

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

    bool f5Registered() const { return hotKeys.registered.contains(Slot::microphone); }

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

TEST_F(MicrophoneHotKeyTest, F5IsTakenWhileRecordingAndLeftToTheQuickWindow)
{
    // Idle: nothing to take.
    key->registerKey();
    EXPECT_FALSE(f5Registered());

    startDisplayRecording();
    ASSERT_TRUE(f5Registered());
    EXPECT_EQ(hotKeys.registered.value(Slot::microphone).keyCode, XK_F5);
    EXPECT_EQ(hotKeys.registered.value(Slot::microphone).carbonModifiers, 0u);

    // The open window reads F5 itself until it has gone, however long it
    // takes to fade out.
    openQuickWindow();
    EXPECT_FALSE(f5Registered());
    timers.advance(MicrophoneHotKey::quickWindowPollSeconds * 3);
    EXPECT_FALSE(f5Registered());
    key->registerKey();
    EXPECT_FALSE(f5Registered()) << "a commit while the window fades takes nothing";
    windowOpen = false;
    timers.advance(MicrophoneHotKey::quickWindowPollSeconds);
    EXPECT_TRUE(f5Registered());

    // A window still open when the recording stops gives nothing back later.
    openQuickWindow();
    stopAndWait();
    EXPECT_FALSE(f5Registered());
    windowOpen = false;
    timers.advance(1);
    key->registerKey();
    EXPECT_FALSE(f5Registered());
}

TEST_F(MicrophoneHotKeyTest, AFakeRecordingTakesF5Too)
{
    model().recording().startFakeRecording();
    ASSERT_TRUE(f5Registered());
    openQuickWindow();
    EXPECT_FALSE(f5Registered());
    windowOpen = false;
    timers.advance(MicrophoneHotKey::quickWindowPollSeconds);
    EXPECT_TRUE(f5Registered());
    model().recording().stopFakeRecording();
    EXPECT_FALSE(f5Registered());
}

TEST_F(MicrophoneHotKeyTest, ARefusedF5IsOnlyLogged)
{
    HotKeyCombo f5;
    f5.keyCode = XK_F5;
    hotKeys.taken.append(f5);
    startDisplayRecording();
    EXPECT_FALSE(f5Registered());
    EXPECT_FALSE(model().fixableProblems().problems().contains(FixableProblem::Key::hotKey));
}

TEST_F(MicrophoneHotKeyTest, F5PicksTheMicrophoneForTalkToCapture)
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

    // While talk to capture runs, F5 turns it off, whatever is attached.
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
