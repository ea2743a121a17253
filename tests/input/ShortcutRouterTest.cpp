#include "input/ShortcutRouter.h"
#include "support/ManualClock.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringList>

#include <gtest/gtest.h>

#include "InputTestPrinting.h"

using namespace tollix;

namespace {

constexpr quint32 ctrl = 0x100;
constexpr quint32 shift = 0x200;
constexpr quint32 alt = 0x800;
constexpr quint32 super = 0x1000;

// Records every call as a word, and answers from its fields.
class FakeShell final : public ShortcutModel, public ShortcutWindows
{
public:
    void markBug() override { calls << QStringLiteral("markBug"); }
    void stopRecording() override { calls << QStringLiteral("stopRecording"); }
    void startRecordingWithProjectSource() override { calls << QStringLiteral("startRecording"); }
    void showToolWheel() override { calls << QStringLiteral("showToolWheel"); }
    RecordingState recordingState() const override { return state; }
    QString leaderKey() const override { return leader; }

    bool hasTextFocus() const override { return textFocus; }
    bool isSheetOrModalUp() const override { return sheetUp; }
    bool keyWindowHandlesEscape() const override { return keyWindowIsPanel; }
    bool hasStatusItem() const override { return statusItem; }
    void toggleTopMenu(bool projectsOnly) override
    {
        calls << (projectsOnly ? QStringLiteral("projectMenu") : QStringLiteral("topMenu"));
    }
    bool isStatusMenuOpen() const override { return menuOpen; }
    void closeStatusMenu() override
    {
        if (menuOpen)
            calls << QStringLiteral("closeMenu");
    }
    void setStatusButtonHighlighted(bool on) override
    {
        calls << (on ? QStringLiteral("highlight") : QStringLiteral("unhighlight"));
    }
    bool isLatestPanelVisible() const override { return latestVisible; }
    bool isLatestPanelFloating() const override { return latestFloating; }
    void showLatestPanel() override
    {
        calls << QStringLiteral("showLatest");
        latestVisible = true;
    }
    void closeLatestPanel() override { calls << QStringLiteral("closeLatest"); }
    bool isSavedCapturePanelOpen() const override { return savedOpen; }
    void closeSavedCapturePanel() override { calls << QStringLiteral("closeSaved"); }
    bool isToolWheelOpen() const override { return wheelOpen; }
    void closeToolWheel() override { calls << QStringLiteral("closeWheel"); }
    bool isMarkupStripOpen() const override { return stripOpen; }
    void closeMarkupStrip() override { calls << QStringLiteral("closeStrip"); }
    bool isNewProjectWindowVisible() const override { return newProjectVisible; }
    void showNewProjectWindow() override { calls << QStringLiteral("showNewProject"); }
    void closeNewProjectWindow() override { calls << QStringLiteral("closeNewProject"); }
    bool isProjectWindowVisible() const override { return projectWindowVisible; }
    void closeProjectWindow() override { calls << QStringLiteral("closeProjectWindow"); }
    void showProjectWindow() override { calls << QStringLiteral("showProjectWindow"); }
    void openProjectSwitcher() override { calls << QStringLiteral("switcher"); }
    void quitDismissingSheets() override { calls << QStringLiteral("quit"); }

    QStringList calls;
    RecordingState state = RecordingState::idle;
    QString leader = QStringLiteral("ctrl + space");
    bool textFocus = false;
    bool sheetUp = false;
    bool keyWindowIsPanel = false;
    bool statusItem = true;
    bool menuOpen = false;
    bool latestVisible = false;
    bool latestFloating = false;
    bool savedOpen = false;
    bool wheelOpen = false;
    bool stripOpen = false;
    bool newProjectVisible = false;
    bool projectWindowVisible = false;
};

ShortcutRouter::KeyDown keyDown(const QString &characters, quint32 modifiers = 0,
                                bool repeat = false)
{
    return {characters, modifiers, false, repeat};
}

ShortcutRouter::KeyDown escape(quint32 modifiers = 0)
{
    return {QStringLiteral("\x1b"), modifiers, true, false};
}

class ShortcutRouterTest : public ::testing::Test
{
protected:
    FakeShell shell;
    test::ManualClock clock;
    ShortcutRouter router{shell, shell, clock};
};

} // namespace

TEST_F(ShortcutRouterTest, TheLeaderChordArmsOneLetterCommandsForASecond)
{
    const struct
    {
        const char *letter;
        const char *call;
    } cases[] = {
        {"n", "markBug"},           {"N", "markBug"},       {"b", "topMenu"},
        {",", "showProjectWindow"}, {"q", "quit"},          {"a", "showNewProject"},
        {"s", "startRecording"},    {"t", "showToolWheel"}, {"f", "projectMenu"},
    };
    for (const auto &c : cases) {
        shell.calls.clear();
        EXPECT_TRUE(router.handleKeyDown(keyDown(QStringLiteral(" "), ctrl))) << c.letter;
        clock.advance(0.9);
        EXPECT_TRUE(router.handleKeyDown(keyDown(QString::fromUtf8(c.letter), alt))) << c.letter;
        EXPECT_EQ(shell.calls, QStringList{QString::fromUtf8(c.call)}) << c.letter;
        clock.advance(5);
    }
}

TEST_F(ShortcutRouterTest, TheLeaderDisarmsAtTheNextKeyOrAfterASecond)
{
    // Too late: the letter passes on and the leader is cleared.
    EXPECT_TRUE(router.handleKeyDown(keyDown(QStringLiteral(" "), ctrl)));
    clock.advance(1.0);
    EXPECT_FALSE(router.handleKeyDown(keyDown(QStringLiteral("n"))));
    EXPECT_FALSE(router.handleKeyDown(keyDown(QStringLiteral("n"))));

    // Another letter disarms and goes through the other checks.
    EXPECT_TRUE(router.handleKeyDown(keyDown(QStringLiteral(" "), ctrl)));
    EXPECT_FALSE(router.handleKeyDown(keyDown(QStringLiteral("x"))));
    EXPECT_FALSE(router.handleKeyDown(keyDown(QStringLiteral("n"))));

    // Holding the chord neither re-arms nor disarms.
    EXPECT_TRUE(router.handleKeyDown(keyDown(QStringLiteral(" "), ctrl)));
    EXPECT_FALSE(router.handleKeyDown(keyDown(QStringLiteral(" "), ctrl, true)));
    EXPECT_TRUE(router.handleKeyDown(keyDown(QStringLiteral("n"))));
    EXPECT_EQ(shell.calls, QStringList{QStringLiteral("markBug")});
}

// Keys that say when they went down are judged by that time, not by when
// the application got round to them.
TEST_F(ShortcutRouterTest, TheLeadersSecondIsCountedBetweenTheKeysThemselves)
{
    const struct
    {
        const char *name;
        quint64 leaderAt;
        quint64 letterAt;
        double handledAfter;
        bool marks;
    } cases[] = {
        {"typed quickly, handled after a stall", 50'000, 50'080, 2.5, true},
        {"typed a second apart, handled at once", 50'000, 51'000, 0.01, false},
        {"typed just within the second", 50'000, 50'999, 3.0, true},
        {"the letter without a time", 50'000, 0, 0.5, true},
        {"the letter's time before the leader's", 50'000, 10, 1.5, false},
    };
    for (const auto &c : cases) {
        shell.calls.clear();
        ShortcutRouter::KeyDown leader = keyDown(QStringLiteral(" "), ctrl);
        leader.timestamp = c.leaderAt;
        ShortcutRouter::KeyDown letter = keyDown(QStringLiteral("n"));
        letter.timestamp = c.letterAt;
        EXPECT_TRUE(router.handleKeyDown(leader)) << c.name;
        clock.advance(c.handledAfter);
        EXPECT_EQ(router.handleKeyDown(letter), c.marks) << c.name;
        EXPECT_EQ(shell.calls.contains(QStringLiteral("markBug")), c.marks) << c.name;
        clock.advance(5);
    }
}

TEST_F(ShortcutRouterTest, CommandShortcutsNeedExactlyOneModifier)
{
    const struct
    {
        const char *key;
        quint32 modifiers;
        bool textFocus;
        const char *call; // empty: passed on
    } cases[] = {
        {"n", ctrl, false, "markBug"},
        {"N", ctrl, true, "markBug"},
        {"l", ctrl, true, "showLatest"},
        {"b", ctrl, false, "topMenu"},
        {"b", ctrl, true, ""},
        {"s", ctrl, false, "startRecording"},
        {"s", ctrl, true, ""},
        {"f", super, false, "projectMenu"},
        {"f", super, true, ""},
        {"t", alt, false, "showToolWheel"},
        {"t", alt, true, ""},
        {"n", ctrl | shift, false, ""},
        {"n", super, false, ""},
        {"x", ctrl, false, ""},
    };
    for (const auto &c : cases) {
        shell.calls.clear();
        shell.textFocus = c.textFocus;
        const bool consumed = router.handleKeyDown(keyDown(QString::fromUtf8(c.key), c.modifiers));
        const QString call = QString::fromUtf8(c.call);
        EXPECT_EQ(consumed, !call.isEmpty()) << c.key << c.modifiers << c.textFocus;
        EXPECT_EQ(shell.calls.value(0), call) << c.key << c.modifiers << c.textFocus;
    }
}

TEST_F(ShortcutRouterTest, TheChordIsPassedOnInATextField)
{
    shell.textFocus = true;
    EXPECT_FALSE(router.handleKeyDown(keyDown(QStringLiteral(" "), ctrl)));
    shell.textFocus = false;
    EXPECT_FALSE(router.handleKeyDown(keyDown(QStringLiteral("n"))));
    EXPECT_TRUE(shell.calls.isEmpty());
}

TEST_F(ShortcutRouterTest, AChordWithoutModifiersMatchesItsCharactersExactly)
{
    shell.leader = QStringLiteral(",");
    EXPECT_TRUE(router.handleKeyDown(keyDown(QStringLiteral(","), shift)));
    EXPECT_TRUE(router.handleKeyDown(keyDown(QStringLiteral("q"))));
    EXPECT_EQ(shell.calls, QStringList{QStringLiteral("quit")});
    EXPECT_FALSE(router.handleKeyDown(keyDown(QStringLiteral(","), ctrl)));
    EXPECT_FALSE(router.handleKeyDown(keyDown(QStringLiteral("<"), shift)));

    shell.leader = QStringLiteral("shift + K");
    EXPECT_TRUE(router.handleKeyDown(keyDown(QStringLiteral("K"), shift)));
}

TEST_F(ShortcutRouterTest, UnusableChordsGiveNoLeaderButCommandsStillWork)
{
    for (const char *chord : {"", "ctrl+space", "hyper + k", "ctrl + xy"}) {
        shell.leader = QString::fromUtf8(chord);
        shell.calls.clear();
        EXPECT_FALSE(router.handleKeyDown(keyDown(QStringLiteral(" "), ctrl))) << chord;
        EXPECT_TRUE(router.handleKeyDown(keyDown(QStringLiteral("n"), ctrl))) << chord;
        EXPECT_EQ(shell.calls, QStringList{QStringLiteral("markBug")}) << chord;
    }
}

// A leader chord that is also a command's shortcut (tmux's Ctrl + B, for
// one) arms the leader instead of running the command, in a text field too.
TEST_F(ShortcutRouterTest, ALeaderChordEqualToACommandShortcutArmsTheLeader)
{
    using Command = ShortcutRouter::Command;
    const struct
    {
        const char *leader;
        const char *key;
        quint32 modifiers;
        Command command;
    } cases[] = {
        {"Ctrl + N", "n", ctrl, Command::capture},
        {"Ctrl + L", "l", ctrl, Command::latest},
        {"Ctrl + B", "b", ctrl, Command::topMenu},
        {"Ctrl + S", "S", ctrl, Command::toggleRecording},
        {"Super + F", "f", super, Command::switchProject},
        {"Alt + T", "t", alt, Command::toolWheel},
    };
    for (const auto &c : cases) {
        shell.leader = QString::fromUtf8(c.leader);
        shell.calls.clear();
        shell.textFocus = false;
        EXPECT_TRUE(router.handleKeyDown(keyDown(QString::fromUtf8(c.key), c.modifiers)))
            << c.leader;
        EXPECT_TRUE(shell.calls.isEmpty()) << c.leader << shell.calls.join(u' ').toStdString();
        EXPECT_TRUE(router.handleKeyDown(keyDown(QStringLiteral("q")))) << c.leader;
        EXPECT_EQ(shell.calls, QStringList{QStringLiteral("quit")}) << c.leader;

        shell.calls.clear();
        shell.textFocus = true;
        EXPECT_FALSE(router.handleKeyDown(keyDown(QString::fromUtf8(c.key), c.modifiers)))
            << c.leader;
        EXPECT_TRUE(shell.calls.isEmpty()) << c.leader << shell.calls.join(u' ').toStdString();

        EXPECT_EQ(ShortcutRouter::commandTakenByLeader(shell.leader), c.command) << c.leader;
        clock.advance(5);
    }
    // The other commands keep their keys.
    shell.leader = QStringLiteral("Ctrl + B");
    shell.textFocus = false;
    shell.calls.clear();
    EXPECT_TRUE(router.handleKeyDown(keyDown(QStringLiteral("n"), ctrl)));
    EXPECT_EQ(shell.calls, QStringList{QStringLiteral("markBug")});
}

TEST_F(ShortcutRouterTest, CommandKeysAndTheCommandALeaderTakes)
{
    using Command = ShortcutRouter::Command;
    const struct
    {
        Command command;
        const char *keys;
    } keys[] = {
        {Command::capture, "Ctrl+N"},        {Command::topMenu, "Ctrl+B"},
        {Command::latest, "Ctrl+L"},         {Command::toggleRecording, "Ctrl+S"},
        {Command::switchProject, "Super+F"}, {Command::toolWheel, "Alt+T"},
    };
    for (const auto &c : keys)
        EXPECT_EQ(ShortcutRouter::commandKeys(c.command), QString::fromUtf8(c.keys)) << c.keys;

    for (const char *leader :
         {"", "Ctrl + Space", "Ctrl + Shift + N", "n", "Super + N", "Ctrl+B", "Control + x"})
        EXPECT_EQ(ShortcutRouter::commandTakenByLeader(QString::fromUtf8(leader)), std::nullopt)
            << leader;
    EXPECT_EQ(ShortcutRouter::commandTakenByLeader(QStringLiteral(" control + b ")),
              Command::topMenu);
}

TEST_F(ShortcutRouterTest, ParsesLeaderChords)
{
    using Chord = ShortcutRouter::LeaderChord;
    const struct
    {
        const char *text;
        std::optional<Chord> chord;
    } cases[] = {
        {"ctrl + space", Chord{ctrl, QStringLiteral(" ")}},
        {" Control + Space\t", Chord{ctrl, QStringLiteral(" ")}},
        {"cmd + shift + K", Chord{super | shift, QStringLiteral("K")}},
        {"Super + a", Chord{super, QStringLiteral("a")}},
        {"option + tab", Chord{alt, QStringLiteral("\t")}},
        {"alt + Enter", Chord{alt, QStringLiteral("\r")}},
        {"+", Chord{0, QStringLiteral("+")}},
        {"ctrl + +", Chord{ctrl, QStringLiteral("+")}},
        {"ctrl+space", std::nullopt},
        {"hyper + k", std::nullopt},
        {"", std::nullopt},
        {" \t", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShortcutRouter::parseLeaderChord(QString::fromUtf8(c.text)), c.chord) << c.text;
}

TEST_F(ShortcutRouterTest, Actions)
{
    // Latest closes the project window first and highlights the status item.
    shell.projectWindowVisible = true;
    shell.menuOpen = true;
    router.handleKeyDown(keyDown(QStringLiteral("l"), ctrl));
    EXPECT_EQ(shell.calls,
              (QStringList{"closeProjectWindow", "closeMenu", "showLatest", "highlight"}));

    // Switching projects uses the open project window's switcher.
    shell.calls.clear();
    router.handleKeyDown(keyDown(QStringLiteral("f"), super));
    EXPECT_EQ(shell.calls, (QStringList{"closeMenu", "switcher"}));

    // Recording toggles by state; stopping counts as stopped.
    for (const auto &[state, call] : {std::pair{RecordingState::idle, "startRecording"},
                                      std::pair{RecordingState::starting, "stopRecording"},
                                      std::pair{RecordingState::recording, "stopRecording"},
                                      std::pair{RecordingState::stopping, "startRecording"}}) {
        shell.calls.clear();
        shell.state = state;
        router.handleKeyDown(keyDown(QStringLiteral("s"), ctrl));
        EXPECT_EQ(shell.calls, QStringList{QString::fromUtf8(call)});
    }

    shell.calls.clear();
    shell.wheelOpen = true;
    router.handleKeyDown(keyDown(QStringLiteral("t"), alt));
    EXPECT_EQ(shell.calls, QStringList{"closeWheel"});

    // Without the status item, what needs it does nothing.
    shell.calls.clear();
    shell.statusItem = false;
    shell.projectWindowVisible = false;
    router.handleKeyDown(keyDown(QStringLiteral("b"), ctrl));
    router.handleKeyDown(keyDown(QStringLiteral("l"), ctrl));
    router.handleKeyDown(keyDown(QStringLiteral("f"), super));
    EXPECT_TRUE(shell.calls.isEmpty());
}

TEST_F(ShortcutRouterTest, EscapeDismissesTheDrawingSurfacesFirstThenTheRest)
{
    shell.wheelOpen = true;
    shell.stripOpen = true;
    shell.latestVisible = true;
    shell.menuOpen = true;
    shell.newProjectVisible = true;
    EXPECT_TRUE(router.handleKeyDown(escape()));
    EXPECT_EQ(shell.calls, (QStringList{"closeWheel", "closeStrip"}));

    shell.wheelOpen = false;
    shell.stripOpen = false;
    shell.calls.clear();
    EXPECT_TRUE(router.handleKeyDown(escape()));
    EXPECT_EQ(shell.calls, (QStringList{"closeMenu", "closeLatest", "closeNewProject"}));
}

TEST_F(ShortcutRouterTest, EscapeLeavesAloneWhatHandlesItItself)
{
    const struct
    {
        const char *name;
        bool textFocus;
        bool sheetUp;
        bool panelIsKey;
        bool floating;
        quint32 modifiers;
    } cases[] = {
        {"text focus", true, false, false, false, 0},
        {"sheet", false, true, false, false, 0},
        {"panel or project window is key", false, false, true, false, 0},
        {"floating Latest window", false, false, false, true, 0},
        {"with a modifier", false, false, false, false, shift},
    };
    for (const auto &c : cases) {
        shell.calls.clear();
        shell.textFocus = c.textFocus;
        shell.sheetUp = c.sheetUp;
        shell.keyWindowIsPanel = c.panelIsKey;
        shell.latestVisible = true;
        shell.latestFloating = c.floating;
        EXPECT_FALSE(router.handleKeyDown(escape(c.modifiers))) << c.name;
        EXPECT_TRUE(shell.calls.isEmpty()) << c.name;
    }
    shell = FakeShell();
    EXPECT_FALSE(router.handleKeyDown(escape())); // nothing open: passed on
}

TEST_F(ShortcutRouterTest, EscapeRepeatsCountLikePresses)
{
    shell.savedOpen = true;
    EXPECT_TRUE(router.handleKeyDown({QStringLiteral("\x1b"), 0, true, true}));
    EXPECT_EQ(shell.calls, QStringList{"closeSaved"});
}

TEST_F(ShortcutRouterTest, StatusItemToolTip)
{
    EXPECT_EQ(ShortcutRouter::statusItemToolTip(QString()),
              "Press: capture · Ctrl+B: top menu · Alt-click: Latest · Right-click: menu");
    EXPECT_EQ(ShortcutRouter::statusItemToolTip(QStringLiteral(" ctrl + space\t")),
              "Press: capture · Ctrl+B or ctrl + space B: top menu · Alt-click: Latest · "
              "Right-click: menu");
    // A leader on Ctrl+B is the only way the key opens the top menu.
    EXPECT_EQ(ShortcutRouter::statusItemToolTip(QStringLiteral("Ctrl + B")),
              "Press: capture · Ctrl + B B: top menu · Alt-click: Latest · Right-click: menu");
}

TEST_F(ShortcutRouterTest, InstalledRouterConsumesTheKeyPressesItHandles)
{
    router.install();
    router.install();
    QObject receiver;
    QKeyEvent capture(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"));
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
    EXPECT_TRUE(QCoreApplication::sendEvent(&receiver, &capture));
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &plain));
    EXPECT_EQ(shell.calls, QStringList{"markBug"});
}
