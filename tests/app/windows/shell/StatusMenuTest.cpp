#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "support/ModelFixture.h"
#include "support/ShownMenuText.h"
#include "support/SourcesOverModel.h"
#include "support/WaitFor.h"

#include "app/hotkeys/HotKeysController.h"
#include "app/marking/MarkingController.h"
#include "app/marking/TrayStatusController.h"

#include "ui/shell/AppCommands.h"
#include "ui/shell/StatusItemController.h"
#include "ui/shell/StatusMenuController.h"
#include "ui/shell/StatusMenuEntry.h"
#include "ui/shell/TrayClick.h"
#include "ui/shell/UpdateCommands.h"

#include <QMenu>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace tollix;
using K = StatusMenuEntry::Kind;

namespace {

class FakeUpdates final : public UpdateCommands
{
public:
    bool updateReady() const override { return ready; }
    void restartToUpdate() override { ++restarts; }
    bool canCheck() const override { return checkable; }
    void checkForUpdates() override {}

    bool ready = false;
    bool checkable = false;
    int restarts = 0;
};

struct Row
{
    QString title;
    bool enabled;
    QString toolTip;

    bool operator==(const Row &) const = default;
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.title.toStdString() << (row.enabled ? "" : " (off)") << " ["
         << row.toolTip.toStdString() << "]";
}

QString shownText(const QAction &action)
{
    return test::shownMenuText(action.text());
}

QList<Row> rowsOf(const QMenu &menu)
{
    QList<Row> rows;
    for (const QAction *action : menu.actions())
        rows.append({action->isSeparator() ? QStringLiteral("—") : shownText(*action),
                     action->isEnabled(), action->isSeparator() ? QString() : action->toolTip()});
    return rows;
}

QAction *actionTitled(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions())
        if (shownText(*action) == title)
            return action;
    return nullptr;
}

class StatusMenu : public test::ModelFixture
{
protected:
    StatusMenuController &menu()
    {
        if (!m_menu) {
            StatusMenuController::Hooks hooks;
            hooks.openLatest = [this] { ++latestOpened; };
            hooks.openBugsWindow = [this] { ++bugsWindowsOpened; };
            hooks.quit = [this] { ++quits; };
            hooks.newProject = [this] { ++newProjects; };
            hooks.openSetup = [this] { ++setupsOpened; };
            m_menu = std::make_unique<StatusMenuController>(tray(), &toasts, &updates, hooks);
        }
        return *m_menu;
    }

    TraySources tray() { return test::trayOver(model()); }

    FakeUpdates updates;
    int latestOpened = 0;
    int bugsWindowsOpened = 0;
    int quits = 0;
    int newProjects = 0;
    int setupsOpened = 0;

private:
    std::unique_ptr<StatusMenuController> m_menu;
};

} // namespace

TEST(StatusMenuEntries, FollowTheRecordingAndTheUpdate)
{
    using E = StatusMenuEntry;
    const QList<E> head = {
        {K::quickWindow, false}, {K::latest}, {K::bugsWindow}, {K::separator}, {K::project}};
    const QList<E> idleTail = {{K::start},    {K::fakeStart}, {K::separator},
                               {K::settings}, {K::setup},     {K::quit}};
    EXPECT_EQ(E::entries(false, false), head + idleTail);
    EXPECT_EQ(E::entries(true, true), (QList<E>{{K::quickWindow, true},
                                                {K::latest},
                                                {K::bugsWindow},
                                                {K::separator},
                                                {K::project},
                                                {K::stop},
                                                {K::separator},
                                                {K::update},
                                                {K::settings},
                                                {K::setup},
                                                {K::quit}}));
    EXPECT_EQ(E::entries(false, true).count(E{K::update}), 1);
    EXPECT_EQ(E::entries(true, false).count(E{K::update}), 0);
}

TEST(StatusMenuEntries, HintsComeFromTheLeaderKey)
{
    struct Case
    {
        QString leader;
        K kind;
        QString toolTip;
    };
    const QList<Case> cases = {
        {QStringLiteral("Ctrl+Space"), K::latest, QStringLiteral("Or Ctrl+Space, then L")},
        {QStringLiteral("  F13\t"), K::quit, QStringLiteral("Or F13, then Q")},
        {QStringLiteral(" \t "), K::latest, QString()},
        {QString(), K::project, QStringLiteral("Super+F")},
        {QStringLiteral("F13"), K::project, QStringLiteral("Super+F or F13 F")},
        {QStringLiteral("F13"), K::fakeStart,
         QStringLiteral("Shows the recording UI without recording anything")},
        {QStringLiteral("F13"), K::update, QString()},
    };
    for (const Case &c : cases) {
        const StatusMenuItem item = StatusMenuItem::of({c.kind}, c.leader, QStringLiteral("Shop"));
        EXPECT_EQ(item.toolTip, c.toolTip) << c.leader.toStdString();
    }
    // Disabled, the quick window says why instead of the hint.
    EXPECT_EQ(
        StatusMenuItem::of({K::quickWindow, false}, QStringLiteral("F13"), std::nullopt).toolTip,
        QStringLiteral("Start recording first, to capture a bug and its context"));
    EXPECT_EQ(StatusMenuItem::of({K::project}, QString(), std::nullopt).title,
              QStringLiteral("Project: My Project"));
    EXPECT_EQ(StatusMenuItem::of({K::start}, QString(), std::nullopt).shortcut,
              QKeySequence(QStringLiteral("Ctrl+S")));
}

TEST_F(StatusMenu, RowsAndTheirStatesPerRecordingState)
{
    const Project shop = makeProject(QStringLiteral("Shop"));
    model().library().setProjects({shop});
    const QString why = QStringLiteral("Start recording first, to capture a bug and its context");
    const QString fake = QStringLiteral("Shows the recording UI without recording anything");
    const QList<Row> notRecording = {
        {QStringLiteral("Open Quick Window"), false, why},
        {QStringLiteral("Open Latest"), true, QStringLiteral("Open Latest")},
        {QStringLiteral("Open Bugs Window"), true, QStringLiteral("Open Bugs Window")},
        {QStringLiteral("—"), true, QString()},
        {QStringLiteral("Project: Shop"), true, QStringLiteral("Super+F")},
        {QStringLiteral("Start Recording"), true, QStringLiteral("Start Recording")},
        // No fake recording in this application: shown, but off.
        {QStringLiteral("Start Fake Recording"), false, fake},
        {QStringLiteral("—"), true, QString()},
        {QStringLiteral("Settings…"), true, QStringLiteral("Settings…")},
        {QStringLiteral("Setup & Permissions…"), true, QStringLiteral("Setup & Permissions…")},
        {QStringLiteral("Quit Tollix"), true, QStringLiteral("Quit Tollix")},
    };
    for (RecordingState state :
         {RecordingState::idle, RecordingState::starting, RecordingState::stopping}) {
        model().activeRecording().setRecordingState(state);
        std::unique_ptr<QMenu> built(menu().makeMenu());
        EXPECT_EQ(rowsOf(*built), notRecording) << int(state);
    }

    model().activeRecording().setRecordingState(RecordingState::recording);
    updates.ready = true;
    std::unique_ptr<QMenu> built(menu().makeMenu());
    const QList<Row> recording = {
        {QStringLiteral("Open Quick Window"), true, QStringLiteral("Open Quick Window")},
        {QStringLiteral("Open Latest"), true, QStringLiteral("Open Latest")},
        {QStringLiteral("Open Bugs Window"), true, QStringLiteral("Open Bugs Window")},
        {QStringLiteral("—"), true, QString()},
        {QStringLiteral("Project: Shop"), true, QStringLiteral("Super+F")},
        {QStringLiteral("Stop Recording"), true, QStringLiteral("Stop Recording")},
        {QStringLiteral("—"), true, QString()},
        {QStringLiteral("Restart to Update"), true, QStringLiteral("Restart to Update")},
        {QStringLiteral("Settings…"), true, QStringLiteral("Settings…")},
        {QStringLiteral("Setup & Permissions…"), true, QStringLiteral("Setup & Permissions…")},
        {QStringLiteral("Quit Tollix"), true, QStringLiteral("Quit Tollix")},
    };
    EXPECT_EQ(rowsOf(*built), recording);

    // A chosen row runs once the menu's own handling has returned.
    for (const char *title : {"Restart to Update", "Open Latest", "Open Bugs Window", "Quit Tollix",
                              "Setup & Permissions…"}) {
        QAction *row = actionTitled(*built, QString::fromUtf8(title));
        ASSERT_TRUE(row) << title;
        row->trigger();
    }
    EXPECT_EQ(updates.restarts + latestOpened + bugsWindowsOpened + setupsOpened + quits, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(updates.restarts, 1);
    EXPECT_EQ(latestOpened, 1);
    EXPECT_EQ(bugsWindowsOpened, 1);
    EXPECT_EQ(setupsOpened, 1);
    EXPECT_EQ(quits, 1);
}

TEST_F(StatusMenu, TheProjectsMenuSwitchesAndAddsProjects)
{
    const Project first = makeProject(QStringLiteral("R&D 10"));
    const Project second = makeProject(QStringLiteral("Project 2"));
    model().library().setProjects({first, second});
    // A stored id that matches nothing: the first project is checked.
    model().library().setActiveProjectID(QUuid::createUuid());

    std::unique_ptr<QMenu> shortcut(menu().makeProjectsMenu(true));
    const QList<QAction *> actions = shortcut->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Projects"));
    EXPECT_EQ(shownText(*actions[1]), QStringLiteral("R&D 10"));
    EXPECT_TRUE(actions[1]->isChecked());
    EXPECT_FALSE(actions[2]->isChecked());
    // Every project row carries a symbol (the kit's tick on the active one,
    // room for it on the others), so the style draws no check boxes.
    EXPECT_FALSE(actions[1]->icon().isNull());
    EXPECT_FALSE(actions[2]->icon().isNull());
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_EQ(actions[4]->text(), QStringLiteral("New Project…"));

    actions[2]->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(model().library().activeProjectID(), second.id);
    ASSERT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(toasts.shown.last().title, QStringLiteral("Switched to Project 2"));
    EXPECT_EQ(toasts.shown.last().symbol, QStringLiteral("folder"));
    EXPECT_EQ(toasts.shown.last().duration, 1.6);
    actions[4]->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(newProjects, 1);

    // The full menu's submenu has no header; with no projects only the
    // separator and "New Project…".
    model().library().setProjects({});
    std::unique_ptr<QMenu> full(menu().makeMenu());
    QAction *project = actionTitled(*full, QStringLiteral("Project: My Project"));
    ASSERT_TRUE(project && project->menu());
    ASSERT_EQ(project->menu()->actions().size(), 2);
    EXPECT_EQ(project->menu()->actions()[1]->text(), QStringLiteral("New Project…"));
}

TEST_F(StatusMenu, StoppingARealRecordingSaysSoAndAFakeOneDoesNot)
{
    startDisplayRecording();
    menu().stopRecording();
    ASSERT_TRUE(test::waitFor(
        [&] { return model().activeRecording().recordingState() == RecordingState::idle; }));
    ASSERT_FALSE(toasts.shown.isEmpty());
    EXPECT_EQ(toasts.shown.last().title, QStringLiteral("Recording stopped"));
    EXPECT_EQ(toasts.shown.last().subtitle, QStringLiteral("Captured buffer kept locally"));

    const qsizetype shown = toasts.shown.size();
    model().activeRecording().setIsFakeRecording(true);
    menu().stopRecording();
    QCoreApplication::processEvents();
    EXPECT_EQ(toasts.shown.size(), shown);
}

// Qt hides the menu before it reports the chosen row and goes on in the
// menu's code afterwards; a row's command that runs an event loop of its own
// (closing a microphone did) must not find the menu deleted under it.
TEST_F(StatusMenu, AChosenRowNeverDeletesItsMenuUnderIt)
{
    QPointer<QMenu> shown;
    bool menuLivedThroughTheCommand = false;
    StatusMenuController::Hooks hooks;
    hooks.quit = [&] {
        // What a nested event loop inside the command would deliver.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        menuLivedThroughTheCommand = !shown.isNull();
    };
    StatusMenuController controller(tray(), &toasts, &updates, hooks);
    controller.showMenu(false, QRect(100, 100, 22, 22));
    shown = controller.openMenu();
    ASSERT_TRUE(test::waitFor([&] { return controller.isOpen(); }));

    QAction *quit = actionTitled(*shown, QStringLiteral("Quit Tollix"));
    ASSERT_TRUE(quit);
    // As Qt does it: the menu hides, then the row is triggered.
    shown->hide();
    quit->trigger();
    EXPECT_FALSE(menuLivedThroughTheCommand) << "the command ran inside the menu's handling";
    QCoreApplication::processEvents();
    EXPECT_TRUE(menuLivedThroughTheCommand);
    EXPECT_EQ(controller.closedMenu(), shown.data());

    // The next opening lets the old menu go.
    controller.showMenu(false, QRect(100, 100, 22, 22));
    EXPECT_TRUE(shown.isNull());
    controller.closeMenu();
}

TEST(TrayClick, RulesPerStateAndModifiers)
{
    using S = TrayStep;
    struct Case
    {
        const char *name;
        TrayClick click;
        QList<TrayStep> steps;
    };
    const auto click = [](bool secondary, bool alternate, bool recording) {
        TrayClick c;
        c.secondary = secondary;
        c.alternate = alternate;
        c.recording = recording;
        return c;
    };
    const auto with = [](TrayClick c, auto change) {
        change(c);
        return c;
    };
    const QList<Case> cases = {
        {"idle click opens the menu", click(false, false, false), {S::openMenu}},
        {"idle click on an open menu closes it",
         with(click(false, false, false), [](TrayClick &c) { c.menuOpen = true; }),
         {S::closeMenu}},
        {"idle click dismisses the quick window, then opens the menu",
         with(click(false, false, false), [](TrayClick &c) { c.quickWindowVisible = true; }),
         {S::dismissQuickWindow, S::openMenu}},
        {"recording click marks", click(false, false, true), {S::markBug}},
        {"recording click with the menu open closes it and marks",
         with(click(false, false, true), [](TrayClick &c) { c.menuOpen = true; }),
         {S::closeMenu, S::markBug}},
        {"recording click only dismisses the quick window",
         with(click(false, false, true), [](TrayClick &c) { c.quickWindowVisible = true; }),
         {S::dismissQuickWindow}},
        {"recording click only closes the anchored Latest panel",
         with(click(false, false, true), [](TrayClick &c) { c.anchoredLatestVisible = true; }),
         {S::closeLatest}},
        {"alt-click shows Latest when idle", click(false, true, false), {S::showLatest}},
        {"alt-click shows Latest when recording", click(false, true, true), {S::showLatest}},
        {"alt-click closes an anchored Latest",
         with(click(false, true, false), [](TrayClick &c) { c.anchoredLatestVisible = true; }),
         {S::closeLatest}},
        {"right click opens the menu while recording", click(true, false, true), {S::openMenu}},
        {"right click closes Latest first",
         with(click(true, false, false), [](TrayClick &c) { c.anchoredLatestVisible = true; }),
         {S::closeLatest, S::openMenu}},
        {"right click keeps the quick window",
         with(click(true, false, true), [](TrayClick &c) { c.quickWindowVisible = true; }),
         {S::openMenu}},
        {"right click on an open menu closes it",
         with(click(true, false, true), [](TrayClick &c) { c.menuOpen = true; }),
         {S::closeMenu}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(trayClickSteps(c.click), c.steps) << c.name;
}

TEST(AppCommands, TitlesAndEnabledStatesPerRecordingState)
{
    HotKeyCombo hotKey = HotKeyCombo::defaultCaptureHotKey();
    const QString mark = AppCommand::markBugTitle(hotKey);
    EXPECT_TRUE(mark.startsWith(QStringLiteral("Mark Bug  (")));
    EXPECT_EQ(mark, QStringLiteral("Mark Bug  (") + HotKeysController::hotKeyLabel(hotKey) + ")");

    // Stopping has the tray's key; starting here asks what to record first,
    // a command of its own with a key of its own.
    struct Case
    {
        RecordingState state;
        QString recordTitle;
        bool recordEnabled;
        bool markEnabled;
        QString recordKey;
    };
    const QList<Case> cases = {
        {RecordingState::idle, QStringLiteral("Start Recording…"), true, false, "Ctrl+Shift+R"},
        {RecordingState::starting, QStringLiteral("Start Recording…"), false, false,
         "Ctrl+Shift+R"},
        {RecordingState::recording, QStringLiteral("Stop Recording"), true, true, "Ctrl+S"},
        {RecordingState::stopping, QStringLiteral("Start Recording…"), false, false,
         "Ctrl+Shift+R"},
    };
    for (const Case &c : cases) {
        const QList<AppCommand> commands = AppCommand::commands(c.state, hotKey, false);
        ASSERT_EQ(commands.size(), 8);
        EXPECT_EQ(commands[0].title, QStringLiteral("Check for Updates…"));
        EXPECT_FALSE(commands[0].enabled);
        EXPECT_EQ(commands[2].id, AppCommand::Id::markBug);
        EXPECT_EQ(commands[2].enabled, c.markEnabled) << int(c.state);
        EXPECT_EQ(commands[5].shortcut, QKeySequence(QStringLiteral("Ctrl+K")));
        EXPECT_EQ(commands[7].title, c.recordTitle);
        EXPECT_EQ(commands[7].enabled, c.recordEnabled) << int(c.state);
        EXPECT_EQ(commands[7].shortcut, QKeySequence(c.recordKey));
    }
    EXPECT_TRUE(AppCommand::commands(RecordingState::idle, hotKey, true)[0].enabled);
}

TEST_F(StatusMenu, TheTrayIconAnimatesOnlyWhileActivityShows)
{
    StatusItemController item(tray(), menu());
    EXPECT_FALSE(item.isAnimating());
    EXPECT_EQ(item.glyphState().recordingState, RecordingState::idle);

    model().trayStatus().setCaptureJustTaken(true);
    EXPECT_TRUE(item.isAnimating());
    EXPECT_TRUE(item.glyphState().captureActivity);
    model().trayStatus().setCaptureJustTaken(false);
    EXPECT_FALSE(item.isAnimating());

    const Session session = writeSession(QStringLiteral("S"), clock.now());
    addCapture(session, 1, BugStatus::queued());
    EXPECT_TRUE(item.isAnimating());
    EXPECT_TRUE(item.glyphState().analysisInProgress);
    addCapture(session, 2, BugStatus::savedForLater());
    EXPECT_EQ(item.glyphState().savedForLater, 1);
    model().library().setWholeBugs({});
    EXPECT_FALSE(item.isAnimating());
}

TEST_F(StatusMenu, APlainClickMarksWhileRecordingAndOpensTheMenuOtherwise)
{
    StatusItemController item(tray(), menu());
    item.handleClick(false, false);
    EXPECT_TRUE(menu().isOpen() || menu().openMenu());
    menu().closeMenu();
    ASSERT_TRUE(test::waitFor([&] { return !menu().isOpen() && !menu().openMenu(); }));

    capture.segmentOnStart = true;
    startDisplayRecording();
    item.handleClick(false, false);
    EXPECT_TRUE(model().marking().lastMarkedBugID());
    EXPECT_TRUE(model().trayStatus().captureJustTaken());
    EXPECT_FALSE(menu().openMenu());
}

TEST_F(StatusMenu, TheTrayIconsToolTipFollowsTheLeaderKey)
{
    StatusItemController item(tray(), menu());
    EXPECT_FALSE(item.trayIcon().toolTip().contains(u"F13 B"));
    settings.setLeaderKey(QStringLiteral("F13"));
    EXPECT_TRUE(item.trayIcon().toolTip().contains(u"F13 B"))
        << item.trayIcon().toolTip().toStdString();
}
