#include "ui/bugs/BugsWindow.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/problems/ProblemsController.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/ActiveRecording.h"
#include "platform/defaults/UserDefaults.h"
#include "ports/BugsPortFixture.h"
#include "ports/FakeBugsPort.h"
#include "ports/PlayerFakeBackend.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/LibraryRecords.h"
#include "support/ManualClock.h"
#include "support/ShownMenuText.h"
#include "support/SourcesOverModel.h"
#include "support/TemporaryLibrary.h"
#include "support/WaitFor.h"
#include "ui/bugs/BugListModel.h"
#include "ui/bugs/BugListView.h"
#include "ui/bugs/BugsWindowRules.h"
#include "ui/bugs/EmptyDetailState.h"
#include "ui/bugs/EmptyDetailView.h"
#include "ui/bugs/ProblemBanner.h"
#include "ui/bugs/ProjectSidebar.h"
#include "ui/bugs/RecordingToolbar.h"
#include "ui/bugs/RecordingToolbarState.h"
#include "ui/bugs/SearchOverlay.h"
#include "ui/bugs/SearchPaletteView.h"
#include "ui/bugs/SidebarFooter.h"
#include "ui/detail/BugDetailController.h"
#include "ui/detail/BugDetailView.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OverlayScrollBar.h"
#include "ui/report/ReportPane.h"
#include "ui/shell/StatusMenuController.h"
#include "update/AppUpdater.h"
#include "windows/panels/PanelCollaborators.h"
#include "windows/shell/PixelContrast.h"
#include "windows/shell/PlainControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace tollix;
using Leading = RecordingToolbarState::Leading;

namespace {

class BugsWindowTest : public test::BugsPortFixture
{
protected:
    BugsWindowTest()
    {
        settings.setHotKey(
            HotKeyCombo{quint16(XK_b), HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier});
        settings.setBufferMinutes(5);
    }

    std::unique_ptr<BugsWindow> makeWindow()
    {
        BugsWindow::Environment environment;
        environment.openWindow = [this](const QString &id) { opened.append(id); };
        environment.showProjectWindow = [this](std::optional<ProjectSection> section) {
            sections.append(section);
        };
        environment.detail.makeBackend = [] { return std::make_unique<test::FakeMediaBackend>(); };
        environment.detail.clock = &clock;
        auto window = std::make_unique<BugsWindow>(collaborators(), std::move(environment));
        window->show();
        return window;
    }

    // Two projects; the shop's session holds captures 1 and 2, the blog's 3.
    void makeLibrary()
    {
        shop = makeProject("Shop");
        blog = makeProject("Blog");
        model().library().setProjects({shop, blog});
        model().library().setActiveProjectID(shop.id);
        shopSession = writeSession("Shop run", clock.now(), shop.id);
        blogSession = writeSession("Blog run", clock.now(), blog.id);
        model().library().setSessions({shopSession, blogSession});
        first = addCapture(shopSession, 1);
        second = addCapture(shopSession, 2);
        second.comment = "Checkout total ignores the coupon";
        replace(second);
        third = addCapture(blogSession, 3, BugStatus::savedForLater());
    }

    // The two columns as the application makes them.
    ProjectSidebar *makeSidebar()
    {
        return new ProjectSidebar(model().library(), model().activeRecording(), settings,
                                  model().bugList(), model().projectsController(), port());
    }
    BugListView *makeBugList()
    {
        return new BugListView(model().library(), model().activeRecording(), settings,
                               model().bugList(), port());
    }

    RecordingToolbarState toolbarState()
    {
        return RecordingToolbarState::of(model().library(), model().activeRecording(), settings,
                                         port());
    }

    void replace(const BugCapture &capture)
    {
        QList<CaptureSummary> bugs = model().library().bugs();
        for (CaptureSummary &stored : bugs) {
            if (stored.id == capture.id)
                stored = CaptureSummary(capture);
        }
        model().library().setBugs(bugs);
    }

    Project shop, blog;
    Session shopSession, blogSession;
    BugCapture first, second, third;
    QStringList opened;
    QList<std::optional<ProjectSection>> sections;
};

// The window's rule classes over a library in a folder of its own and a
// fake port: no model.
class BugsWindowStateTest : public ::testing::Test
{
protected:
    BugsWindowStateTest()
    {
        settings.setHotKey(
            HotKeyCombo{quint16(XK_b), HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier});
        settings.setBufferMinutes(5);
    }

    Session addSession(const QString &name, std::optional<QUuid> projectID)
    {
        Session session;
        session.id = QUuid::createUuid();
        session.name = name;
        session.startedAt = start;
        session.projectID = projectID;
        QList<Session> sessions = library.sessions();
        sessions.append(session);
        library.setSessions(sessions);
        return session;
    }

    BugCapture addCapture(const Session &session, qint64 number,
                          const BugStatus &status = BugStatus::savedForLater())
    {
        const BugCapture capture = test::makeCapture(session, number, status);
        append(capture);
        return capture;
    }

    void append(const BugCapture &capture)
    {
        QList<CaptureSummary> bugs = library.bugs();
        bugs.append(CaptureSummary(capture));
        library.setBugs(bugs);
    }

    RecordingToolbarState toolbarState() const
    {
        return RecordingToolbarState::of(library, activeRecording, settings, port);
    }
    EmptyDetailState emptyDetail() const
    {
        return EmptyDetailState::of(activeRecording, settings, port);
    }

    const QDateTime start{QDate(2026, 3, 14), QTime(10, 0), Qt::UTC};
    test::TemporaryLibrary folder;
    LibraryStore store{folder.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    ProblemsController problems{settings, nullptr, nullptr, [](const FixableProblem::Place &) {}};
    test::ManualTimers timers;
    test::ManualClock clock;
    CaptureLibrary library{store, settings, problems, timers, clock};
    ActiveRecording activeRecording;
    test::FakeBugsPort port;
};

TEST_F(BugsWindowTest, ToolbarFollowsTheRecordingState)
{
    const WindowItem untitled{5, "", "Gedit", "Gedit", 9};
    // Named sources: GCC 12 with the sanitizers warns, wrongly, that the
    // variants built inside the table may be read uninitialised.
    const CaptureSource displaySource{DisplayItem{"DP-1", "DP-1", true}};
    const CaptureSource windowSource{untitled};
    struct Case
    {
        const char *name;
        RecordingState state;
        std::optional<CaptureSource> source;
        Leading leading;
        QString progress;
        QString label;
        bool markEnabled;
    };
    const QList<Case> cases = {
        {"idle", RecordingState::idle, std::nullopt, Leading::record, "", "Recording", false},
        {"starting", RecordingState::starting, std::nullopt, Leading::starting, "Starting…",
         "Recording", false},
        {"recording a display", RecordingState::recording, displaySource, Leading::recording, "",
         "DP-1", true},
        {"recording an untitled window", RecordingState::recording, windowSource,
         Leading::recording, "", "(untitled window)", true},
        {"stopping", RecordingState::stopping, std::nullopt, Leading::stopping, "Stopping…",
         "Recording", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model().activeRecording().setRecordingState(c.state);
        model().activeRecording().setActiveSource(c.source);
        const RecordingToolbarState state = toolbarState();
        EXPECT_EQ(state.leading, c.leading);
        EXPECT_EQ(state.progressText, c.progress);
        EXPECT_EQ(state.sourceLabel, c.label);
        EXPECT_EQ(state.markEnabled, c.markEnabled);
        EXPECT_EQ(state.markTitle, "Mark Bug  Ctrl+Alt+B");
    }
    model().recording().setBufferedSeconds(72);
    EXPECT_EQ(toolbarState().bufferReadout, "buffer 01:12 / 05:00");
    EXPECT_EQ(toolbarState().markHelp,
              "Save the last 05:00 as a bug capture (Ctrl+Alt+B works system-wide)");
    EXPECT_EQ(RecordingToolbarState::bufferLengthText(90), "1:30:00");
    EXPECT_EQ(RecordingToolbarState::hotKeyText(HotKeyCombo{quint16(XK_F5), 0}), "F5");
}

TEST_F(BugsWindowStateTest, CountsOnlyCapturesBeingProcessedAcrossTheLibrary)
{
    const Session session = addSession("Run", std::nullopt);
    EXPECT_EQ(toolbarState().inProgressText, std::nullopt);
    qint64 number = 0;
    for (const BugStatus &status :
         {BugStatus::saving(), BugStatus::queued(), BugStatus::analyzing(),
          BugStatus::waitingForProvider(), BugStatus::savedForLater(), BugStatus::analyzed(),
          BugStatus::failed("x")})
        addCapture(session, ++number, status);
    EXPECT_EQ(toolbarState().inProgressText, "3 in progress");
}

TEST_F(BugsWindowStateTest, EmptyDetailExplainsRecordingAndKeepsTheLastError)
{
    EmptyDetailState idle = emptyDetail();
    EXPECT_EQ(idle.headline, "Start a recording, then mark bugs with Ctrl+Alt+B.");
    EXPECT_TRUE(idle.offersStart);
    EXPECT_EQ(idle.error, std::nullopt);

    port.error = QString("The window closed before recording began.");
    activeRecording.setRecordingState(RecordingState::recording);
    const EmptyDetailState recording = emptyDetail();
    EXPECT_EQ(recording.headline, "Recording. Press Ctrl+Alt+B whenever you see a bug.");
    EXPECT_EQ(recording.body, "Tollix keeps the last 05:00 of the screen. Each press saves a bug "
                              "capture and you just keep testing.");
    EXPECT_FALSE(recording.offersStart);
    EXPECT_EQ(recording.error, "The window closed before recording began.");
}

TEST_F(BugsWindowStateTest, TheDetailShowsAndTheSelectionKeepsOnlyACaptureOfTheShownProject)
{
    const Project shop = test::makeProject("Shop", start);
    const Project blog = test::makeProject("Blog", start);
    library.setProjects({shop, blog});
    library.setActiveProjectID(shop.id);
    const BugCapture inShop = addCapture(addSession("Shop run", shop.id), 1);
    addCapture(addSession("Blog run", blog.id), 2);
    // A capture whose session was deleted under it.
    BugCapture orphan = test::makeCapture(addSession("Gone", shop.id), 3, BugStatus::saving());
    orphan.sessionID = QUuid::createUuid();
    append(orphan);
    const QUuid notListed = QUuid::createUuid();

    struct Case
    {
        const char *name;
        std::optional<QUuid> selectedProject;
        std::optional<QUuid> selectedBug;
        std::optional<QUuid> shown;
        std::optional<QUuid> detail;
        bool keeps;
    };
    const QList<Case> cases = {
        {"nothing selected", shop.id, std::nullopt, shop.id, std::nullopt, true},
        {"a capture of the shown project", shop.id, inShop.id, shop.id, inShop.id, true},
        {"a capture of another project", blog.id, inShop.id, blog.id, inShop.id, false},
        {"the selected project is gone: the active one shows", QUuid::createUuid(), inShop.id,
         shop.id, inShop.id, true},
        {"a capture whose session is gone belongs to none", shop.id, orphan.id, shop.id, orphan.id,
         false},
        {"a selection no longer listed", blog.id, notListed, blog.id, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BugsWindowRules::shownProjectID(library, c.selectedProject), c.shown);
        EXPECT_EQ(BugsWindowRules::detailBugID(library, c.selectedBug), c.detail);
        EXPECT_EQ(BugsWindowRules::keepsSelectedBug(library, c.selectedProject, c.selectedBug),
                  c.keeps);
    }

    // Without projects nothing is shown and any selection may stay.
    library.setProjects({});
    EXPECT_EQ(BugsWindowRules::shownProjectID(library, blog.id), std::nullopt);
    EXPECT_TRUE(BugsWindowRules::keepsSelectedBug(library, blog.id, orphan.id));
}

TEST_F(BugsWindowTest, ToolbarAndEmptyDetailAskForTheSourcePicker)
{
    auto window = makeWindow();
    RecordingToolbar *toolbar = window->recordingToolbar();
    EXPECT_EQ(toolbar->shownLeading(), toolbar->recordButton());
    EXPECT_FALSE(toolbar->markButton()->isEnabled());
    EXPECT_FALSE(toolbar->inProgressRow()->isVisibleTo(toolbar));
    toolbar->recordButton()->click();
    window->emptyDetail()->startButton()->click();
    window->commandAction(AppCommand::Id::startOrStopRecording)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QStringList({"sourcePicker", "sourcePicker", "sourcePicker"}));

    startDisplayRecording();
    EXPECT_FALSE(window->emptyDetail()->startButton()->isVisibleTo(window->emptyDetail()));
    EXPECT_EQ(toolbar->shownLeading(), toolbar->stopButton()->parentWidget());
    EXPECT_EQ(toolbar->sourceLabel()->text(), "Main Screen");
    EXPECT_TRUE(toolbar->markButton()->isEnabled());
    EXPECT_EQ(window->commandAction(AppCommand::Id::startOrStopRecording)->text(),
              "Stop Recording");
    toolbar->stopButton()->click();
    for (int i = 0; i < 200 && model().activeRecording().recordingState() != RecordingState::idle;
         ++i)
        pass(0.5);
    EXPECT_EQ(model().activeRecording().recordingState(), RecordingState::idle);
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(BugsWindowTest, TheEmptyDetailGivesItsTextsTheLinesTheyNeed)
{
    auto window = makeWindow();
    window->resize(1320, 820);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    int wrapped = 0;
    for (const QLabel *label : window->emptyDetail()->findChildren<QLabel *>()) {
        if (!label->wordWrap() || label->text().isEmpty())
            continue;
        ++wrapped;
        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
            << label->text().toStdString();
    }
    EXPECT_EQ(wrapped, 2);
}

TEST_F(BugsWindowTest, BannersStandInKeyOrderAndGoWhenDismissed)
{
    auto window = makeWindow();
    EXPECT_TRUE(window->banners().isEmpty());
    FixableProblem hotKey;
    hotKey.key = FixableProblem::Key::hotKey;
    hotKey.title = "Shortcut taken";
    FixableProblem library;
    library.key = FixableProblem::Key::library;
    library.title = "Library unreadable";
    ProblemsController::ProblemMap problems;
    problems.insert(hotKey.key, hotKey);
    model().fixableProblems().setProblems(problems);
    problems.insert(library.key, library);
    model().fixableProblems().setProblems(problems);
    const auto titles = [&] {
        QStringList shown;
        for (ProblemBanner *banner : window->banners())
            shown.append(banner->problem().title);
        return shown;
    };
    EXPECT_EQ(titles(), QStringList({"Library unreadable", "Shortcut taken"}));
    window->banners().first()->dismissButton()->click();
    EXPECT_EQ(titles(), QStringList({"Shortcut taken"}));
}

TEST_F(BugsWindowTest, DetailFollowsTheSelectionWithAFreshViewPerCapture)
{
    makeLibrary();
    auto window = makeWindow();
    EXPECT_EQ(window->shownDetail(), window->emptyDetail());

    model().bugList().setSelectedBugID(first.id);
    BugDetailView *firstDetail = window->bugDetail();
    ASSERT_TRUE(firstDetail);
    EXPECT_EQ(firstDetail->controller().bugID(), first.id);
    // An edit of the shown capture keeps its detail.
    BugCapture edited = first;
    edited.comment = "Edited";
    replace(edited);
    EXPECT_EQ(window->bugDetail(), firstDetail);

    model().bugList().setSelectedBugID(second.id);
    ASSERT_TRUE(window->bugDetail());
    EXPECT_NE(window->bugDetail(), firstDetail);
    EXPECT_EQ(window->bugDetail()->controller().bugID(), second.id);

    // A deleted capture leaves the empty detail and the stale selection.
    QList<CaptureSummary> rest = model().library().bugs();
    rest.removeIf([&](const CaptureSummary &c) { return c.id == second.id; });
    model().library().setBugs(rest);
    EXPECT_EQ(window->shownDetail(), window->emptyDetail());
    EXPECT_EQ(model().bugList().selectedBugID(), second.id);
}

TEST_F(BugsWindowTest, AMarkKeepsTheCaptureTheUserLooksAt)
{
    makeLibrary();
    auto window = makeWindow();
    // As the application puts the window together.
    window->setSidebar(makeSidebar());
    auto *bugList = makeBugList();
    window->setBugList(bugList);
    QListView *list = bugList->listView();
    model().bugList().setSelectedProjectID(shop.id);
    model().bugList().setSelectedBugID(second.id);
    BugDetailView *shown = window->bugDetail();
    ASSERT_TRUE(shown);
    const auto selectedRow = [&] {
        const QModelIndexList rows = list->selectionModel()->selectedIndexes();
        return rows.size() == 1 ? rows.first().row() : -1;
    };
    ASSERT_TRUE(test::waitFor([&] { return selectedRow() >= 0; }))
        << bugList->listModel().rowCount() << " rows, " << bugList->listModel().rowOf(second.id);
    // The new capture takes its place by its time, which may be above.
    const auto rowOfSecond = [&] { return bugList->listModel().rowOf(second.id); };

    startDisplayRecording();
    model().marking().markBug();
    QCoreApplication::processEvents();
    ASSERT_TRUE(model().marking().lastMarkedBugID());
    EXPECT_EQ(model().bugList().selectedBugID(), second.id);
    EXPECT_EQ(window->bugDetail(), shown);
    EXPECT_EQ(selectedRow(), rowOfSecond());
    pass(1);
    EXPECT_EQ(model().bugList().selectedBugID(), second.id);
    EXPECT_EQ(window->bugDetail(), shown);
    EXPECT_EQ(selectedRow(), rowOfSecond());
}

TEST_F(BugsWindowTest, ChangingProjectKeepsOnlyItsOwnCaptureSelected)
{
    makeLibrary();
    auto window = makeWindow();
    model().bugList().setSelectedBugID(first.id);
    model().bugList().setSelectedProjectID(shop.id);
    EXPECT_EQ(model().bugList().selectedBugID(), first.id);
    model().bugList().setSelectedProjectID(blog.id);
    EXPECT_EQ(model().bugList().selectedBugID(), std::nullopt);

    // A capture whose session names a deleted project belongs to the first.
    Session orphan = writeSession("Orphan", clock.now(), QUuid::createUuid());
    model().library().setSessions({shopSession, blogSession, orphan});
    const BugCapture stray = addCapture(orphan, 9);
    model().bugList().setSelectedBugID(stray.id);
    model().bugList().setSelectedProjectID(shop.id);
    EXPECT_EQ(model().bugList().selectedBugID(), stray.id);
    // A deleted project selected falls back to the active one, the shop.
    model().bugList().setSelectedProjectID(QUuid::createUuid());
    EXPECT_EQ(model().bugList().selectedBugID(), stray.id);
    EXPECT_EQ(
        BugsWindowRules::shownProjectID(model().library(), model().bugList().selectedProjectID()),
        shop.id);
    model().bugList().setSelectedProjectID(blog.id);
    EXPECT_EQ(model().bugList().selectedBugID(), std::nullopt);
}

TEST_F(BugsWindowTest, CinemaModeShowsTheDetailAlone)
{
    auto window = makeWindow();
    auto *sidebar = new QLabel("Projects");
    auto *list = new QLabel("Captures");
    window->setSidebar(sidebar);
    window->setBugList(list);
    EXPECT_EQ(sidebar->parentWidget(), window->sidebarColumn());
    EXPECT_EQ(list->parentWidget(), window->listColumn());
    model().setCinemaMode(true);
    EXPECT_FALSE(window->sidebarColumn()->isVisible());
    EXPECT_FALSE(window->listColumn()->isVisible());
    model().setCinemaMode(false);
    EXPECT_TRUE(window->sidebarColumn()->isVisible());
    EXPECT_TRUE(window->listColumn()->isVisible());
}

TEST_F(BugsWindowTest, SearchChoicesSelectOpenOrReveal)
{
    makeLibrary();
    QList<CaptureSummary> revealed;
    windows.latestReveal = [&](const CaptureSummary &capture) { revealed.append(capture); };
    QList<std::optional<ProjectSection>> shown;
    const SearchOverlay::ShowProjectWindow showProjectWindow =
        [&](std::optional<ProjectSection> section) { shown.append(section); };
    const QList<SearchEntry> index = SearchOverlay::index(model().library());
    const auto carryOut = [&](const SearchEntry &chosen) {
        SearchOverlay::carryOut(model().library(), model().bugList(), port(), chosen,
                                showProjectWindow);
    };
    const auto entry = [&](const QString &id) {
        return *std::find_if(index.begin(), index.end(),
                             [&](const SearchEntry &e) { return e.id == id; });
    };
    const QString blogCapture = "capture." + third.id.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(entry(blogCapture).subtitle, "Blog");

    carryOut(entry("capture." + second.id.toString(QUuid::WithoutBraces).toUpper()));
    EXPECT_EQ(model().bugList().selectedBugID(), second.id);
    EXPECT_EQ(model().bugList().selectedProjectID(), shop.id);
    EXPECT_EQ(model().bugList().selectedSessionID(), shopSession.id);

    // Saved for later: shown in its panel, the window's selection alone.
    carryOut(entry(blogCapture));
    ASSERT_EQ(revealed.size(), 1);
    EXPECT_EQ(revealed.first().id, third.id);
    EXPECT_EQ(model().bugList().selectedBugID(), second.id);

    // A capture deleted after the index was built does nothing.
    SearchEntry deleted = entry(blogCapture);
    deleted.recordID = QUuid::createUuid();
    carryOut(deleted);
    EXPECT_EQ(revealed.size(), 1);

    carryOut(SearchEntry::fromProject(blog));
    EXPECT_EQ(model().library().activeProjectID(), blog.id);
    EXPECT_EQ(model().bugList().selectedProjectID(), blog.id);

    SearchEntry setting = SearchEntry::settingsEntries().first();
    for (const auto &[tab, section] : QList<std::pair<std::optional<SettingsTab>, ProjectSection>>{
             {SettingsTab::ai, ProjectSection::analysis},
             {SettingsTab::integrations, ProjectSection::issues},
             {SettingsTab::privacy, ProjectSection::privacy},
             {std::nullopt, ProjectSection::recording}}) {
        setting.openTab = tab;
        carryOut(setting);
        EXPECT_EQ(shown.last(), section);
        EXPECT_EQ(model().settingsTab(), tab.value_or(SettingsTab::recording));
    }
}

TEST_F(BugsWindowTest, FindKeyOpensSearchAndReturnSelectsTheCapture)
{
    makeLibrary();
    auto window = makeWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(test::waitFor([&] { return window->searchOverlay()->isOpen(); }));
    SearchPaletteView *palette = window->searchOverlay()->palette();
    ASSERT_TRUE(palette);
    QTest::keyClicks(palette->field(), "coupon");
    QTest::keyClick(palette->field(), Qt::Key_Return);
    EXPECT_FALSE(window->searchOverlay()->isOpen());
    EXPECT_EQ(model().bugList().selectedBugID(), second.id);
    ASSERT_TRUE(window->bugDetail());

    // The menu's key opens it too; a click on the backdrop closes it
    // without a choice, and the next opening starts empty.
    QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(test::waitFor([&] { return window->searchOverlay()->isOpen(); }));
    QTest::keyClicks(window->searchOverlay()->palette()->field(), "blog");
    QTest::mouseClick(window->searchOverlay(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(window->searchOverlay()->isOpen());
    EXPECT_EQ(model().bugList().selectedProjectID(), shop.id);
    window->showSearch();
    EXPECT_TRUE(window->searchOverlay()->palette()->field()->text().isEmpty());
}

} // namespace

TEST_F(BugsWindowTest, ShowsOnlyTheKitsControlsAroundACaptureAndWithout)
{
    makeLibrary();
    for (qint64 number = 4; number < 30; ++number)
        addCapture(shopSession, number);
    ProblemsController::ProblemMap problems;
    const FixableProblem screen = FixableProblem::screenRecordingOff();
    problems.insert(screen.key, screen);
    model().fixableProblems().setProblems(problems);
    AppUpdater updater(nullptr, QUrl(QStringLiteral("https://updates.example.com/feed.json")));
    updater.updateStaged(QStringLiteral("0.2.0"), [] {});

    BugsWindow::Environment environment;
    environment.updater = &updater;
    environment.detail.makeBackend = [] { return std::make_unique<test::FakeMediaBackend>(); };
    environment.detail.clock = &clock;
    const ReportPaneModel::Collaborators reportPane = test::reportPaneCollaborators(model());
    environment.detail.makeReportPane = [&reportPane](BugDetailController &controller,
                                                      QWidget *parent) {
        return new ReportPane(reportPane, controller.bugID(), {}, parent);
    };
    BugsWindow window(collaborators(), std::move(environment));
    ProjectSidebar *sidebar = makeSidebar();
    window.setSidebar(sidebar);
    BugListView *bugList = makeBugList();
    window.setBugList(bugList);
    window.show();
    model().bugList().setSelectedProjectID(shop.id);
    model().bugList().setSelectedBugID(second.id);
    ASSERT_TRUE(window.bugDetail());
    auto *pane = window.bugDetail()->findChild<ReportPane *>();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(test::waitFor([&] { return pane->isVisible(); }));
    ASSERT_FALSE(window.banners().isEmpty());

    // The long list scrolls with the kit's bar; the other columns carry one
    // for when they grow.
    ASSERT_TRUE(test::waitFor([&] {
        const auto *bar = bugList->listView()->findChild<OverlayScrollBar *>();
        return bar && bar->isVisible();
    }));
    for (const QAbstractScrollArea *area :
         std::initializer_list<const QAbstractScrollArea *>{sidebar->listView(), pane})
        EXPECT_NE(area->findChild<OverlayScrollBar *>(QString(), Qt::FindDirectChildrenOnly),
                  nullptr);
    EXPECT_EQ(test::plainControls(&window), QStringList());
    EXPECT_EQ(test::textsOffTheScale(&window), QStringList());

    model().bugList().setSelectedBugID(std::nullopt);
    ASSERT_EQ(window.shownDetail(), window.emptyDetail());
    EXPECT_EQ(test::plainControls(&window), QStringList());
    EXPECT_EQ(test::textsOffTheScale(&window), QStringList());
}

namespace {

// A dark desktop theme's colours, as the application takes them from the
// desktop, for as long as it lives.
class DarkDesktop
{
public:
    DarkDesktop() : m_desktop(QApplication::palette())
    {
        QPalette dark(QColor(0x35, 0x35, 0x38), QColor(0x2A, 0x2A, 0x2D));
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, QColor(0xEE, 0xEE, 0xF0));
        dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x20));
        QApplication::setPalette(dark);
    }
    ~DarkDesktop() { QApplication::setPalette(m_desktop); }

private:
    QPalette m_desktop;
};

// Where two pictures of one size differ: the count of differing pixels and
// the first of them, or nothing when they are the same.
QString difference(const QImage &a, const QImage &b)
{
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
        }
    }
    return count == 0 ? QString()
                      : QStringLiteral("%1 pixels, first at %2,%3")
                            .arg(count)
                            .arg(first.x())
                            .arg(first.y());
}

} // namespace

TEST_F(BugsWindowTest, LooksTheSameOnADarkDesktop)
{
    makeLibrary();
    // No row is hovered in either picture.
    QCursor::setPos(-100, -100);
    const auto picture = [this](std::optional<QUuid> selected) {
        BugsWindow::Environment environment;
        environment.detail.makeBackend = [] { return std::make_unique<test::FakeMediaBackend>(); };
        environment.detail.clock = &clock;
        const ReportPaneModel::Collaborators reportPane = test::reportPaneCollaborators(model());
        environment.detail.makeReportPane = [&reportPane](BugDetailController &controller,
                                                          QWidget *parent) {
            return new ReportPane(reportPane, controller.bugID(), {}, parent);
        };
        BugsWindow window(collaborators(), std::move(environment));
        window.setSidebar(makeSidebar());
        window.setBugList(makeBugList());
        window.show();
        model().bugList().setSelectedProjectID(shop.id);
        model().bugList().setSelectedBugID(selected);
        // A view added to a shown window shows on the loop's next turn; the
        // sidebar's status lines are made again once the application is
        // active, which the first window makes it a few turns later.
        // An open capture reads its events off the main thread and rebuilds
        // its activity list when they arrive.
        EXPECT_TRUE(test::waitFor([&] {
            const auto *footer = window.findChild<SidebarFooter *>();
            return window.shownDetail()->isVisible() &&
                   QGuiApplication::applicationState() == Qt::ApplicationActive && footer &&
                   !footer->chipWidgets().isEmpty() &&
                   std::ranges::all_of(footer->chipWidgets(),
                                       [](const QWidget *chip) { return chip->isVisible(); }) &&
                   (!selected || model().captureEvents().eventCache().contains(*selected));
        }));
        // The picture once the window has settled: layouts, refreshes and the
        // showing of views put in place of others are posted, and a busy
        // machine's loop may turn without delivering them, so each picture is
        // taken once everything posted so far has arrived.
        const auto grab = [&window] {
            QCoreApplication::sendPostedEvents();
            return window.grab().toImage();
        };
        QImage settled = grab();
        EXPECT_TRUE(test::waitFor([&] {
            QImage next = grab();
            const bool same = next == settled;
            settled = std::move(next);
            return same;
        }));
        return settled;
    };
    for (const std::optional<QUuid> &selected :
         {std::optional<QUuid>(second.id), std::optional<QUuid>()}) {
        SCOPED_TRACE(selected ? "a capture open" : "no capture open");
        const QImage light = picture(selected);
        QImage dark;
        {
            const DarkDesktop desktop;
            dark = picture(selected);
        }
        ASSERT_EQ(light.size(), dark.size());
        EXPECT_EQ(difference(light, dark), QString());
    }
}

namespace {

void collectActions(const QList<QAction *> &actions, QList<const QAction *> &into)
{
    for (const QAction *action : actions) {
        if (action->isSeparator())
            continue;
        into.append(action);
        if (action->menu())
            collectActions(action->menu()->actions(), into);
    }
}

// One command has one label and one key in every menu of the application:
// the tray's menu with its projects and the Bugs window's menu bar agree,
// and no title or typed name loses an "&" to an access key.
TEST_F(BugsWindowTest, EveryMenuGivesACommandOneLabelAndOneKey)
{
    // Names the user typed, with what a menu could take for an access key.
    const Project tools = makeProject("R&D_Tools");
    const Project qa = makeProject("Q & A");
    model().library().setProjects({tools, qa});
    model().library().setActiveProjectID(tools.id);
    auto window = makeWindow();
    StatusMenuController tray(test::trayOver(model()), nullptr, nullptr, {});

    QMap<QString, QKeySequence> keyOfLabel;
    QStringList conflicts;
    QStringList unescaped;
    QStringList shownInTray;
    for (const bool recording : {false, true}) {
        if (recording)
            startDisplayRecording();
        QCoreApplication::processEvents();
        const std::unique_ptr<QMenu> trayMenu(tray.makeMenu());
        QList<const QAction *> actions;
        collectActions(trayMenu->actions(), actions);
        for (const QAction *action : std::as_const(actions))
            shownInTray.append(test::shownMenuText(action->text()));
        const qsizetype inTray = actions.size();
        collectActions(window->menuBar()->actions(), actions);
        // A desktop with a global menu bar takes the window's menus over
        // D-Bus, where "_" marks an access key: none of their titles has one.
        for (qsizetype i = inTray; i < actions.size(); ++i)
            if (actions[i]->text().contains(u'_'))
                unescaped.append(actions[i]->text());
        QMap<QKeySequence, QString> labelOfKey;
        for (const QAction *action : std::as_const(actions)) {
            const QString text = action->text();
            if (QString(text).remove(QStringLiteral("&&")).contains(u'&'))
                unescaped.append(text);
            const QString label = test::shownMenuText(text);
            const QKeySequence key = action->shortcut();
            if (keyOfLabel.contains(label) && keyOfLabel.value(label) != key)
                conflicts.append(label + QStringLiteral(": ") + keyOfLabel.value(label).toString() +
                                 QStringLiteral(" and ") + key.toString());
            keyOfLabel.insert(label, key);
            for (const QKeySequence &each : action->shortcuts()) {
                if (labelOfKey.contains(each) && labelOfKey.value(each) != label)
                    conflicts.append(each.toString() + QStringLiteral(": ") +
                                     labelOfKey.value(each) + QStringLiteral(" and ") + label);
                labelOfKey.insert(each, label);
            }
        }
    }
    EXPECT_EQ(unescaped, QStringList());
    EXPECT_EQ(conflicts, QStringList());
    // The commands both menus offer, and the names as they were typed.
    for (const char *shown : {"Stop Recording", "Settings…", "Setup & Permissions…",
                              "Project: R&D_Tools", "R&D_Tools", "Q & A"})
        EXPECT_TRUE(shownInTray.contains(QString::fromUtf8(shown))) << shown;
    EXPECT_EQ(keyOfLabel.value(QStringLiteral("Stop Recording")),
              QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(window->commandAction(AppCommand::Id::setup)->text(), "Setup && Permissions…");
}

} // namespace
