// The global hot keys over the real problems, marking and markup:
// registering the stored keys, changing them, and what a press does.

#include "app/hotkeys/HotKeysController.h"
#include "support/AppFakes.h"
#include "support/LogCapture.h"
#include "support/RecordingPeers.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <memory>

using namespace tollix;
using Key = FixableProblem::Key;
using Slot = HotKeyManager::Slot;

namespace {

const HotKeyCombo ctrlAltB{quint16(XK_b), HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier};
const HotKeyCombo ctrlAltK{quint16(XK_k), HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier};

FixableProblem hotKeyProblem(const QString &title)
{
    FixableProblem problem;
    problem.key = Key::hotKey;
    problem.title = title;
    return problem;
}

class HotKeysControllerTest : public ::testing::Test, public test::RecordingPeers
{
protected:
    HotKeysController &controller()
    {
        if (!m_controller)
            m_controller = std::make_unique<HotKeysController>(problems, marking(), markup(),
                                                               settings, &registry, &toolWheel);
        return *m_controller;
    }
    void dropController() { m_controller.reset(); }

    // How long each toast of a reported problem shows.
    QList<double> problemToastDurations() const
    {
        QList<double> durations;
        for (const Toast &toast : problemToasts.shown)
            durations.append(toast.duration);
        return durations;
    }

    // A fake recording: a mark only asks for the quick capture window.
    void fakeRecord()
    {
        activeRecording.setIsFakeRecording(true);
        activeRecording.setRecordingState(RecordingState::recording);
    }
    qsizetype marks() const { return windows.quickWindows.size(); }

    test::FakeHotKeys registry;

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
        problemToasts.shown.clear();
        problems.setProblems({{Key::hotKey, hotKeyProblem(QStringLiteral("earlier"))}});
        if (c.captureTaken)
            registry.taken.append(settings.hotKey());
        if (c.wheelTaken)
            registry.taken.append(settings.toolWheelHotKey());
        test::LogCapture log;

        controller().registerCaptureHotKey();

        EXPECT_EQ(problems.problems().contains(Key::hotKey), c.problem);
        ASSERT_EQ(registry.attempts.size(), 2);
        EXPECT_EQ(registry.attempts.last().first, Slot::toolWheel);
        EXPECT_EQ(bool(log.contains(platform::LogLevel::Error, QStringLiteral("app"),
                                    QStringLiteral("Tool wheel shortcut Alt+T is taken by "
                                                   "another app"))),
                  c.wheelLogged);
        if (!c.problem)
            continue;
        const FixableProblem problem = problems.problems().value(Key::hotKey);
        EXPECT_EQ(problem.title, "Shortcut Alt+Super+B is not available");
        EXPECT_EQ(problem.symbol, "keyboard");
        ASSERT_TRUE(problem.place);
        const auto *place = std::get_if<FixableProblem::ProjectPlace>(&*problem.place);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->section, ProjectSection::shortcuts);
        EXPECT_EQ(problemToastDurations(), QList<double>{10.0});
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
    EXPECT_EQ(problems.problems().value(Key::hotKey).title, "Shortcut Ctrl+Alt+K is not available");
    problems.setProblems({});
    controller().setToolWheelHotKey(ctrlAltK);
    EXPECT_EQ(settings.toolWheelHotKey(), wheel);
    EXPECT_EQ(registry.registered.value(Slot::toolWheel), wheel);
    EXPECT_TRUE(problems.problems().isEmpty());

    problems.setProblems({{Key::hotKey, hotKeyProblem({})}});
    controller().setCaptureHotKey(ctrlAltB);
    controller().setToolWheelHotKey(HotKeyCombo{quint16(XK_F6), HotKeyCombo::ctrlModifier});
    EXPECT_EQ(settings.hotKey(), ctrlAltB);
    EXPECT_EQ(registry.registered.value(Slot::capture), ctrlAltB);
    EXPECT_EQ(registry.registered.value(Slot::toolWheel).keyCode, quint16(XK_F6));
    EXPECT_FALSE(problems.problems().contains(Key::hotKey));
}

TEST_F(HotKeysControllerTest, PressesMarkAndToggleTheWheelWhileTheControllerLives)
{
    fakeRecord();
    controller().registerCaptureHotKey();
    // A changed key keeps its handler.
    controller().setToolWheelHotKey(ctrlAltK);

    ASSERT_TRUE(registry.press(Slot::capture));
    EXPECT_EQ(marks(), 1);
    registry.press(Slot::toolWheel);
    EXPECT_TRUE(toolWheel.isOpen());
    registry.press(Slot::toolWheel);
    EXPECT_FALSE(toolWheel.isOpen());
    EXPECT_EQ(toolWheel.openings, 1);

    dropController();
    registry.press(Slot::capture);
    registry.press(Slot::toolWheel);
    EXPECT_EQ(marks(), 1);
    EXPECT_EQ(toolWheel.openings, 1);
}

TEST_F(HotKeysControllerTest, WithoutARegistryNothingIsRegisteredOrReported)
{
    HotKeysController alone(problems, marking(), markup(), settings, nullptr, &toolWheel);
    alone.registerCaptureHotKey();
    alone.setToolWheelHotKey(ctrlAltK);
    EXPECT_TRUE(problems.problems().isEmpty());
    EXPECT_TRUE(problemToastDurations().isEmpty());
    EXPECT_EQ(settings.toolWheelHotKey(), ctrlAltK);
}
