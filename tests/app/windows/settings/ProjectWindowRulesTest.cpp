#include "ports/FakeProjectWindowPort.h"
#include "support/AppFakes.h"
#include "support/LibraryAlone.h"

#include "ui/project/ProjectContentController.h"
#include "ui/project/ProjectSidebarController.h"
#include "ui/project/ProjectSwitcherController.h"
#include "ui/project/ProjectWindowKeyController.h"
#include "ui/project/ProjectWindowShortcuts.h"
#include "ui/project/ProjectWindowState.h"

#include "support/ManualClock.h"
#include "support/QtTextPrinting.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

ProjectKeyPress key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {code, modifiers, {}};
}

// A typed letter: "G" is Shift and g.
ProjectKeyPress letter(const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QChar c = text.at(0);
    if (c.isUpper())
        modifiers |= Qt::ShiftModifier;
    return {Qt::Key_A + (c.toLower().unicode() - u'a'), modifiers, text};
}

ProjectKeyPress named(const QString &name)
{
    if (name == u"Down")
        return key(Qt::Key_Down);
    if (name == u"Up")
        return key(Qt::Key_Up);
    if (name == u"Left")
        return key(Qt::Key_Left);
    if (name == u"Right")
        return key(Qt::Key_Right);
    if (name == u"Return")
        return {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")};
    if (name.startsWith(u"Ctrl+"))
        return letter(name.mid(5), Qt::ControlModifier);
    if (name.startsWith(u"Alt+"))
        return letter(name.mid(4), Qt::AltModifier);
    if (name.startsWith(u"Super+"))
        return letter(name.mid(6), Qt::MetaModifier);
    return letter(name);
}

} // namespace

TEST(ProjectWindowState, StartsOnTheOverviewWithTheSwitcherAtTheActiveProject)
{
    ProjectWindowState state;
    EXPECT_EQ(state.section(), ProjectSection::overview);
    EXPECT_EQ(state.switcherFocus(), SwitcherFocus::current);
    EXPECT_EQ(state.focusRequest(), (ProjectFocusRequest{ProjectFocusTarget::sidebar, 0}));
    EXPECT_FALSE(state.searchOpen());
    EXPECT_FALSE(state.switcherOpen());
}

TEST(ProjectWindowState, FocusRequestsAlwaysChangeAndMarkOnlyTheContent)
{
    ProjectWindowState state;
    QSignalSpy requests(&state, &ProjectWindowState::focusRequestChanged);
    state.requestFocus(ProjectFocusTarget::sidebar);
    state.requestFocus(ProjectFocusTarget::sidebar);
    EXPECT_EQ(requests.count(), 2);
    EXPECT_EQ(state.focusRequest().serial, 2);
    EXPECT_FALSE(state.contentFocusPending());
    state.requestFocus(ProjectFocusTarget::content);
    EXPECT_TRUE(state.contentFocusPending());
    state.requestFocus(ProjectFocusTarget::searchButton);
    EXPECT_FALSE(state.contentFocusPending());

    QSignalSpy sections(&state, &ProjectWindowState::sectionChanged);
    state.setSection(ProjectSection::overview);
    EXPECT_EQ(sections.count(), 0);
}

TEST(ProjectWindowState, AClosedSwitcherStartsAgainAtTheActiveProject)
{
    ProjectWindowState state;
    QSignalSpy serials(&state, &ProjectWindowState::switcherFocusSerialChanged);
    state.openSwitcher(std::nullopt);
    EXPECT_TRUE(state.switcherOpen());
    EXPECT_EQ(state.switcherFocus(), std::nullopt);
    state.openSwitcher(SwitcherFocus::first);
    EXPECT_TRUE(state.switcherOpen());
    EXPECT_EQ(state.switcherFocus(), SwitcherFocus::first);
    EXPECT_EQ(state.switcherFocusSerial(), 2);
    EXPECT_EQ(serials.count(), 2);
    state.openSwitcher(SwitcherFocus::last);
    state.setSwitcherOpen(false);
    EXPECT_EQ(state.switcherFocus(), SwitcherFocus::current);
    state.openSwitcher(std::nullopt);
    state.setSwitcherOpen(false);
    EXPECT_EQ(state.switcherFocus(), SwitcherFocus::current);
}

TEST(ProjectWindowShortcuts, OneTableNamesEveryWindowKey)
{
    using C = ProjectWindowShortcuts::Command;
    EXPECT_EQ(ProjectWindowShortcuts::label(C::search), "Ctrl+K or /");
    EXPECT_EQ(ProjectWindowShortcuts::label(C::focusSidebar), "Alt+H or Alt+N");
    EXPECT_EQ(ProjectWindowShortcuts::label(C::focusContent), "Alt+L");
    const QList<ProjectWindowShortcuts::Hint> hints{
        {"Select first", "G O"},
        {"Select last", "Shift+G"},
        {"Search", "Ctrl+K or /"},
        {"Focus sidebar", "Alt+H"},
    };
    EXPECT_EQ(ProjectWindowShortcuts::sidebarHints(), hints);
    // The router's Ctrl+N and Ctrl+L, and the desktop's Super+L, stay theirs.
    for (const auto modifiers : {Qt::ControlModifier, Qt::MetaModifier})
        for (const int code : {Qt::Key_H, Qt::Key_N, Qt::Key_L})
            EXPECT_EQ(ProjectWindowShortcuts::command(code, modifiers), std::nullopt);
}

namespace {

// The window's keys over a state, with the window's close counted.
struct WindowKeys
{
    ProjectWindowState state;
    int closes = 0;
    ProjectWindowKeyController keys{state, [this] { ++closes; }};
};

} // namespace

TEST(ProjectWindowKeys, SearchAndFocusKeys)
{
    using Focus = ProjectWindowKeyController::FocusKind;
    const struct
    {
        const char *name;
        ProjectKeyPress press;
        Focus focus;
        bool handled;
        bool searchOpen;
        std::optional<ProjectFocusTarget> request;
    } cases[] = {
        {"slash in the sidebar", key(Qt::Key_Slash), Focus::other, true, true,
         ProjectFocusTarget::searchField},
        {"slash in a field", key(Qt::Key_Slash), Focus::typesText, false, false, std::nullopt},
        {"slash from the keypad", key(Qt::Key_Slash, Qt::KeypadModifier), Focus::other, false,
         false, std::nullopt},
        {"shifted slash", key(Qt::Key_Slash, Qt::ShiftModifier), Focus::other, false, false,
         std::nullopt},
        {"Ctrl+K in a field", named("Ctrl+k"), Focus::typesText, true, true,
         ProjectFocusTarget::searchField},
        {"Ctrl+Shift+K", named("Ctrl+K"), Focus::other, false, false, std::nullopt},
        {"Alt+H", named("Alt+h"), Focus::other, true, false, ProjectFocusTarget::sidebar},
        {"Alt+N", named("Alt+n"), Focus::typesText, true, false, ProjectFocusTarget::sidebar},
        {"Alt+L", named("Alt+l"), Focus::other, true, false, ProjectFocusTarget::content},
        {"Ctrl+L belongs to the router", named("Ctrl+l"), Focus::other, false, false, std::nullopt},
        {"Super+H", named("Super+h"), Focus::other, false, false, std::nullopt},
        {"a plain letter", named("k"), Focus::other, false, false, std::nullopt},
    };
    for (const auto &c : cases) {
        WindowKeys window;
        window.state.openSwitcher(SwitcherFocus::current);
        const int serial = window.state.focusRequest().serial;
        EXPECT_EQ(window.keys.handleKey(c.press, {c.focus, false}), c.handled) << c.name;
        EXPECT_EQ(window.state.searchOpen(), c.searchOpen) << c.name;
        // Every window key closes the switcher; other keys leave it.
        EXPECT_EQ(window.state.switcherOpen(), !c.handled) << c.name;
        if (c.request) {
            EXPECT_EQ(window.state.focusRequest(), (ProjectFocusRequest{*c.request, serial + 1}))
                << c.name;
        } else {
            EXPECT_EQ(window.state.focusRequest().serial, serial) << c.name;
        }
    }
}

TEST(ProjectWindowKeys, FocusKeysCloseTheSearchAndItsQuery)
{
    WindowKeys window;
    window.keys.openSearch();
    window.state.setQuery(QStringLiteral("fps"));
    window.state.setSearchResultsFocused(true);
    EXPECT_TRUE(window.keys.handleKey(named("Alt+l"), {}));
    EXPECT_FALSE(window.state.searchOpen());
    EXPECT_EQ(window.state.query(), "");
    EXPECT_FALSE(window.state.searchResultsFocused());
    EXPECT_TRUE(window.state.contentFocusPending());
}

TEST(ProjectWindowKeys, EscapeClosesTheInnermostThingFirst)
{
    enum class Open {
        nothing,
        sheet,
        hookClosing,
        hookSpent,
        switcher,
        searchWithResults,
        searchInResults,
        searchEmpty
    };
    const struct
    {
        const char *name;
        Open open;
        bool handled;
        int closes;
        bool searchOpen;
        bool switcherOpen;
        std::optional<ProjectFocusTarget> request;
    } cases[] = {
        {"nothing open closes the window", Open::nothing, true, 1, false, false, std::nullopt},
        {"a sheet takes its own Escape", Open::sheet, false, 0, true, false, std::nullopt},
        {"a page's pop-up closes alone", Open::hookClosing, true, 0, true, false, std::nullopt},
        {"a spent hook lets the search go on", Open::hookSpent, true, 0, true, false,
         ProjectFocusTarget::searchResults},
        {"the switcher", Open::switcher, true, 0, false, false, ProjectFocusTarget::sidebar},
        {"the field of a search with results", Open::searchWithResults, true, 0, true, false,
         ProjectFocusTarget::searchResults},
        {"the results of a search", Open::searchInResults, true, 0, false, false,
         ProjectFocusTarget::searchButton},
        {"a search without results", Open::searchEmpty, true, 0, false, false,
         ProjectFocusTarget::searchButton},
    };
    for (const auto &c : cases) {
        WindowKeys window;
        window.state.setSection(ProjectSection::privacy);
        int hookCalls = 0;
        ProjectWindowKeyController::Context context;
        switch (c.open) {
        case Open::nothing:
            break;
        case Open::sheet:
            context.sheetOpen = true;
            window.keys.openSearch();
            break;
        case Open::hookClosing:
        case Open::hookSpent:
            window.keys.openSearch();
            window.state.setSearchResultCount(3);
            window.state.setCloseTransient([&, closes = c.open == Open::hookClosing] {
                ++hookCalls;
                return closes;
            });
            break;
        case Open::switcher:
            window.state.openSwitcher(SwitcherFocus::current);
            break;
        case Open::searchWithResults:
        case Open::searchInResults:
        case Open::searchEmpty:
            window.keys.openSearch();
            window.state.setQuery(QStringLiteral("fps"));
            window.state.setSearchResultCount(c.open == Open::searchEmpty ? 0 : 3);
            window.state.setSearchResultsFocused(c.open == Open::searchInResults);
            break;
        }
        const int serial = window.state.focusRequest().serial;
        EXPECT_EQ(window.keys.handleKey(key(Qt::Key_Escape, Qt::ShiftModifier), context), c.handled)
            << c.name;
        EXPECT_EQ(window.closes, c.closes) << c.name;
        EXPECT_EQ(window.state.searchOpen(), c.searchOpen) << c.name;
        EXPECT_EQ(window.state.switcherOpen(), c.switcherOpen) << c.name;
        if (c.request) {
            EXPECT_EQ(window.state.focusRequest(), (ProjectFocusRequest{*c.request, serial + 1}))
                << c.name;
        } else {
            EXPECT_EQ(window.state.focusRequest().serial, serial) << c.name;
        }
        if (!window.state.searchOpen()) {
            EXPECT_EQ(window.state.query(), "") << c.name;
        }
        if (c.open == Open::hookClosing || c.open == Open::hookSpent) {
            EXPECT_EQ(hookCalls, 1) << c.name;
            EXPECT_EQ(bool(window.state.closeTransient()), c.open == Open::hookClosing) << c.name;
        }
        EXPECT_EQ(window.state.section(),
                  c.open == Open::switcher ? ProjectSection::overview : ProjectSection::privacy)
            << c.name;
    }
}

namespace {

// The sidebar over a state, at a clock the test moves.
struct Sidebar
{
    ProjectWindowState state;
    test::ManualClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 3), Qt::UTC), 100};
    ProjectSidebarController sidebar{state, clock};

    // Presses each key, with the given pause before it; answers what the
    // last press was.
    bool press(const QStringList &keys, double pause = 0.1)
    {
        bool handled = false;
        for (const QString &name : keys) {
            clock.advance(pause);
            handled = sidebar.handleKey(named(name));
        }
        return handled;
    }
};

} // namespace

TEST(ProjectSidebar, KeysWalkTheSectionsInTheirOrder)
{
    using S = ProjectSection;
    const struct
    {
        const char *name;
        S from;
        QStringList keys;
        double pause;
        bool handled;
        S to;
    } cases[] = {
        {"j moves down", S::captures, {"j"}, 0.1, true, S::recording},
        {"Down moves down", S::shortcuts, {"Down"}, 0.1, true, S::analysis},
        {"down from the last wraps", S::updates, {"j"}, 0.1, true, S::overview},
        {"up from the project row wraps", S::overview, {"k"}, 0.1, true, S::updates},
        {"Up moves up", S::fix, {"Up"}, 0.1, true, S::issues},
        {"G selects the last", S::recording, {"G"}, 0.1, true, S::updates},
        {"g then o selects the first", S::privacy, {"g", "o"}, 0.5, true, S::overview},
        {"g then o a second later", S::privacy, {"g", "o"}, 1.0, true, S::overview},
        {"g then o too late", S::privacy, {"g", "o"}, 1.01, false, S::privacy},
        {"g j o: the o does nothing", S::captures, {"g", "j", "o"}, 0.1, false, S::recording},
        {"j j from the project row", S::overview, {"j", "j"}, 0.1, true, S::recording},
        {"Ctrl+J is the window's", S::fix, {"Ctrl+j"}, 0.1, false, S::fix},
        {"Alt+J is the window's", S::fix, {"Alt+j"}, 0.1, false, S::fix},
        {"Super+J is the window's", S::fix, {"Super+j"}, 0.1, false, S::fix},
        {"an unknown letter passes", S::fix, {"x"}, 0.1, false, S::fix},
    };
    for (const auto &c : cases) {
        Sidebar sidebar;
        sidebar.state.setSection(c.from);
        EXPECT_EQ(sidebar.press(c.keys, c.pause), c.handled) << c.name;
        EXPECT_EQ(sidebar.state.section(), c.to) << c.name;
        EXPECT_FALSE(sidebar.state.switcherOpen()) << c.name;
    }
}

TEST(ProjectSidebar, TheProjectRowsKeysOpenAndSteerTheSwitcher)
{
    const struct
    {
        const char *name;
        bool switcherOpen;
        const char *press;
        bool open;
        std::optional<SwitcherFocus> focus;
        ProjectSection section;
    } cases[] = {
        {"Return", false, "Return", true, SwitcherFocus::current, ProjectSection::overview},
        {"Right", false, "Right", true, SwitcherFocus::current, ProjectSection::overview},
        {"l", false, "l", true, SwitcherFocus::current, ProjectSection::overview},
        {"j while open", true, "j", true, SwitcherFocus::first, ProjectSection::overview},
        {"Down while open", true, "Down", true, SwitcherFocus::first, ProjectSection::overview},
        {"k while open", true, "k", true, SwitcherFocus::last, ProjectSection::overview},
        {"Up while open", true, "Up", true, SwitcherFocus::last, ProjectSection::overview},
        {"j while closed moves on", false, "j", false, SwitcherFocus::current,
         ProjectSection::captures},
        {"G closes the switcher", true, "G", false, SwitcherFocus::current,
         ProjectSection::updates},
    };
    for (const auto &c : cases) {
        Sidebar sidebar;
        if (c.switcherOpen)
            sidebar.state.openSwitcher(std::nullopt);
        const int serial = sidebar.state.switcherFocusSerial();
        EXPECT_TRUE(sidebar.press({QString::fromUtf8(c.press)})) << c.name;
        EXPECT_EQ(sidebar.state.switcherOpen(), c.open) << c.name;
        EXPECT_EQ(sidebar.state.switcherFocus(), c.focus) << c.name;
        EXPECT_EQ(sidebar.state.section(), c.section) << c.name;
        if (c.open) {
            EXPECT_EQ(sidebar.state.switcherFocusSerial(), serial + 1) << c.name;
        }
    }
}

TEST(ProjectSidebar, ReturnOnASectionHandsTheKeyboardToItsPage)
{
    Sidebar sidebar;
    sidebar.state.setSection(ProjectSection::recording);
    EXPECT_TRUE(sidebar.press({"Return"}));
    EXPECT_EQ(sidebar.state.focusRequest().target, ProjectFocusTarget::content);
    EXPECT_FALSE(sidebar.state.switcherOpen());
}

TEST(ProjectSidebar, TheProjectRowsClickTogglesTheSwitcherButNotRightAfterItClosed)
{
    const struct
    {
        const char *name;
        bool open;
        std::optional<double> closedAgo;
        bool openAfter;
    } cases[] = {
        {"closed, never before", false, std::nullopt, true},
        {"closed a while ago", false, 0.4, true},
        {"closed by this very click", false, 0.3, false},
        {"open", true, std::nullopt, false},
    };
    for (const auto &c : cases) {
        Sidebar sidebar;
        sidebar.state.setSection(ProjectSection::privacy);
        if (c.open)
            sidebar.state.openSwitcher(std::nullopt);
        if (c.closedAgo)
            sidebar.state.setSwitcherClosedAt(sidebar.clock.hostTime() - *c.closedAgo);
        QSignalSpy focus(&sidebar.sidebar, &ProjectSidebarController::focusWanted);
        sidebar.sidebar.clickProjectRow();
        EXPECT_EQ(sidebar.state.switcherOpen(), c.openAfter) << c.name;
        if (c.openAfter) {
            EXPECT_EQ(sidebar.state.switcherFocus(), std::nullopt) << c.name;
        }
        EXPECT_EQ(sidebar.state.section(), ProjectSection::overview) << c.name;
        EXPECT_EQ(focus.count(), 1) << c.name;
    }
}

namespace {

struct Switcher
{
    ProjectWindowState state;
    test::LibraryAlone alone;
    // The other windows, where a new project opens.
    test::FakeProjectWindowPort windows;
    test::FakeToasts toasts;
    ProjectSwitcherController switcher{state, alone.library, alone.settings, windows, &toasts};

    QUuid id(int index) const { return alone.library.projects()[index].id; }
    void makeActive(int index) { alone.library.setActiveProjectID(id(index)); }
    std::optional<QUuid> activeID() const { return alone.library.activeProjectID(); }
};

} // namespace

TEST(ProjectSwitcher, KeysMoveTheHighlightAroundTheProjects)
{
    const struct
    {
        const char *name;
        int projects;
        SwitcherFocus focus;
        QStringList keys;
        std::optional<int> highlighted;
    } cases[] = {
        {"opens at the active project", 3, SwitcherFocus::current, {}, 1},
        {"first", 3, SwitcherFocus::first, {}, 0},
        {"last", 3, SwitcherFocus::last, {}, 2},
        {"down wraps to the first", 3, SwitcherFocus::last, {"j"}, 0},
        {"up wraps to the last", 3, SwitcherFocus::first, {"Up"}, 2},
        {"Shift keeps the letter", 3, SwitcherFocus::current, {"J", "J"}, 0},
        {"one project stays", 1, SwitcherFocus::current, {"Down", "k"}, 0},
        {"no projects", 0, SwitcherFocus::current, {"j", "k"}, std::nullopt},
    };
    for (const auto &c : cases) {
        Switcher s;
        for (int i = 0; i < c.projects; ++i)
            s.alone.addProject(QStringLiteral("Project %1").arg(i + 1));
        if (c.projects > 1)
            s.makeActive(1);
        s.state.openSwitcher(c.focus);
        s.switcher.startHighlight();
        EXPECT_TRUE(s.switcher.hasKeyboard()) << c.name;
        for (const QString &name : c.keys)
            EXPECT_TRUE(s.switcher.handleKey(named(name))) << c.name << " " << name.toStdString();
        const std::optional<QUuid> expected =
            c.highlighted ? std::optional(s.id(*c.highlighted)) : std::nullopt;
        EXPECT_EQ(s.switcher.highlighted(), expected) << c.name;
    }
}

TEST(ProjectSwitcher, PassesCommandKeysAndUnknownKeysOn)
{
    Switcher s;
    s.alone.addProject(QStringLiteral("Checkout"));
    s.state.openSwitcher(SwitcherFocus::current);
    s.switcher.startHighlight();
    for (const char *name : {"Ctrl+a", "Super+j", "Alt+k", "x"})
        EXPECT_FALSE(s.switcher.handleKey(named(QString::fromUtf8(name)))) << name;
    EXPECT_FALSE(s.switcher.handleKey(key(Qt::Key_Escape)));
    EXPECT_TRUE(s.state.switcherOpen());
    EXPECT_EQ(s.windows.newProjects, 0);
}

TEST(ProjectSwitcher, ChoosingMakesTheProjectActiveAndSaysSo)
{
    Switcher s;
    s.alone.addProject(QStringLiteral("Checkout"));
    s.alone.addProject(QStringLiteral("Billing"));
    s.makeActive(0);
    s.state.setSection(ProjectSection::privacy);
    s.state.openSwitcher(SwitcherFocus::current);
    s.switcher.startHighlight();
    EXPECT_TRUE(s.switcher.handleKey(named("j")));
    EXPECT_TRUE(s.switcher.handleKey(named("Return")));
    EXPECT_EQ(s.activeID(), s.id(1));
    ASSERT_EQ(s.toasts.shown.size(), 1);
    EXPECT_EQ(s.toasts.shown[0].title, "Switched to Billing");
    EXPECT_EQ(s.toasts.shown[0].symbol, "folder");
    EXPECT_EQ(s.toasts.shown[0].duration, 1.6);
    EXPECT_FALSE(s.state.switcherOpen());
    EXPECT_EQ(s.state.section(), ProjectSection::overview);
    EXPECT_EQ(s.state.focusRequest().target, ProjectFocusTarget::sidebar);

    // The active project again still says so.
    s.state.openSwitcher(SwitcherFocus::current);
    s.switcher.startHighlight();
    EXPECT_TRUE(s.switcher.handleKey(named("Return")));
    EXPECT_EQ(s.toasts.shown.size(), 2);
    EXPECT_EQ(s.toasts.shown[1].title, "Switched to Billing");
}

TEST(ProjectSwitcher, ReturnOnAProjectGoneMeanwhilePassesOn)
{
    Switcher s;
    s.alone.addProject(QStringLiteral("Checkout"));
    s.alone.addProject(QStringLiteral("Billing"));
    s.state.openSwitcher(SwitcherFocus::last);
    s.switcher.startHighlight();
    s.alone.library.setProjects({s.alone.library.projects().first()});
    EXPECT_FALSE(s.switcher.handleKey(named("Return")));
    EXPECT_TRUE(s.state.switcherOpen());
    EXPECT_TRUE(s.toasts.shown.isEmpty());
}

TEST(ProjectSwitcher, LettersForANewProjectAndForLeaving)
{
    Switcher s;
    s.state.setSection(ProjectSection::overview);
    s.state.openSwitcher(SwitcherFocus::current);
    EXPECT_TRUE(s.switcher.handleKey(named("A")));
    EXPECT_EQ(s.windows.newProjects, 1);
    EXPECT_FALSE(s.state.switcherOpen());

    s.state.openSwitcher(SwitcherFocus::current);
    const int serial = s.state.focusRequest().serial;
    EXPECT_TRUE(s.switcher.handleKey(named("h")));
    EXPECT_FALSE(s.state.switcherOpen());
    EXPECT_EQ(s.state.focusRequest(),
              (ProjectFocusRequest{ProjectFocusTarget::sidebar, serial + 1}));
}

TEST(ProjectSwitcher, ThePointersHighlightGoesWithItUnlessTheKeysHaveTheMenu)
{
    Switcher s;
    s.alone.addProject(QStringLiteral("Checkout"));
    s.state.openSwitcher(std::nullopt);
    s.switcher.startHighlight();
    EXPECT_FALSE(s.switcher.hasKeyboard());
    EXPECT_EQ(s.switcher.highlighted(), std::nullopt);
    s.switcher.pointerEnteredProject(s.id(0));
    EXPECT_EQ(s.switcher.highlighted(), s.id(0));
    s.switcher.pointerLeftProject(s.id(0));
    EXPECT_EQ(s.switcher.highlighted(), std::nullopt);

    s.state.openSwitcher(SwitcherFocus::current);
    s.switcher.startHighlight();
    s.switcher.pointerLeftProject(s.id(0));
    EXPECT_EQ(s.switcher.highlighted(), s.id(0));
}

TEST(ProjectSwitcher, StandsBesideTheProjectRowInsideTheWindow)
{
    const QRectF window(0, 0, 970, 670);
    const QSizeF menu(205, 150);
    const struct
    {
        const char *name;
        QRectF anchor;
        QRectF bounds;
        QPointF origin;
    } cases[] = {
        {"beside the row", {11, 78, 183, 34}, window, {202, 78}},
        {"near the right edge", {800, 78, 160, 34}, window, {765, 78}},
        {"near the bottom", {11, 600, 183, 34}, window, {202, 520}},
        {"near the bottom right", {800, 640, 160, 34}, window, {765, 520}},
        {"left of the bounds", {-300, 78, 100, 34}, window, {0, 78}},
        {"wider than the bounds: the right edge wins",
         {11, 78, 183, 34},
         {0, 0, 150, 670},
         {-55, 78}},
        {"bounds not at the origin", {1000, 100, 183, 34}, {960, 40, 400, 200}, {1155, 90}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProjectSwitcherController::placement(c.anchor, menu, c.bounds), c.origin)
            << c.name;
}

TEST(ProjectContent, ThePaneTakesThePendingContentFocusUnlessThePageDoes)
{
    using S = ProjectSection;
    const struct
    {
        const char *name;
        S section;
        ProjectFocusTarget target;
        bool pending;
        bool taken;
        bool pendingAfter;
    } cases[] = {
        {"an application page", S::analysis, ProjectFocusTarget::content, true, true, false},
        {"a project page", S::recording, ProjectFocusTarget::content, true, true, false},
        {"the captures page places it", S::captures, ProjectFocusTarget::content, true, false,
         true},
        {"the dictation page places it", S::dictation, ProjectFocusTarget::content, true, false,
         true},
        {"nothing pending", S::privacy, ProjectFocusTarget::content, false, false, false},
        {"a request for the sidebar", S::privacy, ProjectFocusTarget::sidebar, true, false, true},
    };
    for (const auto &c : cases) {
        ProjectWindowState state;
        state.setSection(c.section);
        state.requestFocus(c.target);
        state.setContentFocusPending(c.pending);
        EXPECT_EQ(ProjectContentController::takeFocus(state), c.taken) << c.name;
        EXPECT_EQ(state.contentFocusPending(), c.pendingAfter) << c.name;
    }
    for (const S section : sectionNavigationOrder())
        EXPECT_EQ(ProjectContentController::layout(section) ==
                      ProjectContentController::Layout::ownScrolling,
                  isAppWideSection(section))
            << toText(section).toStdString();
}
