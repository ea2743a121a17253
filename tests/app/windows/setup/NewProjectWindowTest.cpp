// The new-project window: opening, Esc, the sheets, and Create with its
// confirmation, off screen.

#include "app/library/CaptureLibrary.h"
#include "ports/NewProjectFakes.h"
#include "support/TypeInto.h"

#include "app/problems/ProblemsController.h"
#include "storage/AppSettings.h"
#include "storage/KeychainStore.h"
#include "support/WaitFor.h"
#include "ui/setup/NewProjectSetupView.h"
#include "ui/setup/NewProjectWindowController.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTest>

using namespace tollix;
using tollix::test::waitFor;

namespace {

class NewProjectWindow : public test::NewProjectFixture
{
protected:
    NewProjectWindowController &controller()
    {
        if (!m_controller) {
            NewProjectWindowController::Environment environment;
            environment.toasts = &toasts;
            environment.visibleProjectWindow = [this]() -> QWidget * {
                return projectWindow && projectWindow->isVisible() ? projectWindow.get() : nullptr;
            };
            environment.returnToProjectWindow = [this] { ++returnsToProjectWindow; };
            environment.connectTracker = [this](QWidget *, IssueProvider tracker,
                                                std::function<void()> done,
                                                std::function<void()> dismissed) {
                sheetTrackers.append(tracker);
                sheetDone = std::move(done);
                sheetDismissed = std::move(dismissed);
            };
            environment.connectAmp = [this](QWidget *, std::function<void()> done) {
                ampDone = std::move(done);
            };
            environment.screenHeight = [this] { return screenHeight; };
            environment.draft = this->environment();
            m_controller = std::make_unique<NewProjectWindowController>(setupSources(),
                                                                        std::move(environment));
        }
        return *m_controller;
    }

    void pressEscape()
    {
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != controller().window())
            target = controller().view();
        QTest::keyClick(target, Qt::Key_Escape);
    }

    // The window reads the model, which reads the keyring.
    void connectGitHub()
    {
        KeychainStore::save(QStringLiteral("ghp_token"), KeychainStore::Key::githubToken);
    }

    void TearDown() override
    {
        m_controller.reset();
        // Closed windows go at the next turn of the loop: before this test's
        // model does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<QWidget> projectWindow;
    int returnsToProjectWindow = 0;
    QList<IssueProvider> sheetTrackers;
    std::function<void()> sheetDone;
    std::function<void()> sheetDismissed;
    std::function<void()> ampDone;
    std::optional<int> screenHeight = 1000;

private:
    std::unique_ptr<NewProjectWindowController> m_controller;
};

TEST_F(NewProjectWindow, HeightFollowsTheScreen)
{
    const struct
    {
        std::optional<int> visible;
        int height;
    } cases[] = {{600, 540}, {710, 650}, {1400, 650}, {std::nullopt, 650}};
    for (const auto &each : cases)
        EXPECT_EQ(NewProjectWindowController::windowHeight(each.visible), each.height);
}

TEST_F(NewProjectWindow, OpeningAgainKeepsTheDraftAndClosingForgetsIt)
{
    screenHeight = 600;
    controller().show(NewProjectMode::cloud);
    ASSERT_TRUE(controller().isOpen());
    EXPECT_FALSE(controller().isSheet());
    EXPECT_EQ(controller().window()->size(), QSize(760, 540));
    NewProjectDraft *first = controller().draft();
    EXPECT_EQ(first->mode(), NewProjectMode::cloud);
    first->setAmpProject(QStringLiteral("team/web"));

    controller().show(NewProjectMode::issue);
    EXPECT_EQ(controller().draft(), first);
    EXPECT_EQ(controller().draft()->ampProject(), QStringLiteral("team/web"));

    QTest::mouseClick(controller().view()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(controller().isOpen());
    controller().show();
    ASSERT_TRUE(controller().isOpen());
    EXPECT_EQ(controller().draft()->ampProject(), QString()) << "a new opening starts fresh";
    EXPECT_EQ(controller().draft()->mode(), NewProjectMode::issue);
}

TEST_F(NewProjectWindow, WithTheProjectWindowShowingItOpensAsItsSheet)
{
    projectWindow = std::make_unique<QWidget>();
    projectWindow->resize(900, 700);
    projectWindow->show();
    controller().show();
    EXPECT_TRUE(controller().isSheet());
    EXPECT_EQ(controller().window()->parentWidget(), projectWindow.get());

    // Esc closes it and hands the focus back to the project window.
    controller().view()->activateWindow();
    controller().view()->setFocus();
    pressEscape();
    EXPECT_FALSE(controller().isOpen());
    EXPECT_EQ(returnsToProjectWindow, 1);
}

TEST_F(NewProjectWindow, EscapeClosesAnOpenMenuFirstAndRefocusesItsToggle)
{
    controller().show(NewProjectMode::cloud);
    NewProjectSetupView *view = controller().view();
    QTest::mouseClick(view->menuToggle(SetupMenu::orbSize), Qt::LeftButton);
    ASSERT_EQ(controller().draft()->openMenu(), SetupMenu::orbSize);
    EXPECT_TRUE(view->menuOverlay()->isVisible());

    pressEscape();
    ASSERT_TRUE(controller().isOpen());
    EXPECT_EQ(controller().draft()->openMenu(), std::nullopt);
    EXPECT_EQ(view->focusState().focus(), SetupFocus::toggle(SetupMenu::orbSize));
    EXPECT_FALSE(view->menuOverlay()->isVisible());

    pressEscape();
    EXPECT_FALSE(controller().isOpen());
    EXPECT_EQ(returnsToProjectWindow, 0) << "no project window shows";
}

TEST_F(NewProjectWindow, CreateMakesTheProjectAndConfirmsItOnceSaved)
{
    sources.insert(RecordingSourceKind::window,
                   {{QStringLiteral("window:Firefox:Shop"), QStringLiteral("Firefox · Shop"),
                     QStringLiteral("Shop")}});
    model().library().setProjects({makeProject(QStringLiteral("First"))});
    controller().show();
    ASSERT_TRUE(waitFor([&] { return controller().draft()->sourcesLoaded(); }));
    QTest::mouseClick(controller().view()->createButton(), Qt::LeftButton);

    EXPECT_FALSE(controller().isOpen());
    ASSERT_EQ(model().library().projects().size(), 2);
    const Project created = model().library().projects().last();
    EXPECT_EQ(created.name, QStringLiteral("Shop"));
    EXPECT_EQ(created.sourceKey, QStringLiteral("window:Firefox:Shop"));
    EXPECT_EQ(model().library().activeProjectID(), created.id);
    EXPECT_EQ(store->loadProjects().size(), 2);
    ASSERT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(toasts.shown.first().title, QStringLiteral("Shop created"));
    EXPECT_EQ(toasts.shown.first().symbol, QStringLiteral("folder.badge.plus"));
    EXPECT_EQ(toasts.shown.first().duration, 1.6);
}

TEST_F(NewProjectWindow, AProjectThatCouldNotBeSavedIsNotConfirmed)
{
    // projects.json cannot be written where a folder holds its name.
    ASSERT_TRUE(QDir(store->root()).mkpath(QStringLiteral("projects.json/blocked")));
    controller().show();
    // The field starts with the suggestion as text; typing replaces it.
    controller().view()->nameField()->setFocus();
    QTest::keyClick(controller().view()->nameField(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(test::typeInto(controller().view()->nameField(), QStringLiteral("Web shop")));
    QTest::keyClick(controller().view()->nameField(), Qt::Key_Return);

    EXPECT_TRUE(waitFor([this] { return !controller().isOpen(); }));
    ASSERT_FALSE(model().library().projects().isEmpty());
    EXPECT_EQ(model().library().projects().last().name, QStringLiteral("Web shop"));
    EXPECT_TRUE(model().fixableProblems().problems().contains(FixableProblem::Key::library));
    for (const Toast &toast : toasts.shown)
        EXPECT_NE(toast.title, QStringLiteral("Web shop created"));
}

TEST_F(NewProjectWindow, AnUnconnectedTrackerOpensItsSheetAndItsEndRefreshesTheDraft)
{
    settings.setGithubRepository(QStringLiteral("acme/old"));
    controller().show();
    NewProjectSetupView *view = controller().view();
    NewProjectDraft *draft = controller().draft();
    SetupKit::ChoiceCard *github = view->trackerCard(IssueProvider::github);
    EXPECT_EQ(github->detail(), QStringLiteral("Connect"));
    EXPECT_FALSE(github->showsReadyDot());

    QTest::mouseClick(github, Qt::LeftButton);
    ASSERT_EQ(sheetTrackers, QList<IssueProvider>{IssueProvider::github});
    EXPECT_EQ(draft->connecting(), IssueProvider::github);
    EXPECT_EQ(draft->issueProvider(), std::nullopt);

    connectGitHub();
    settings.setGithubRepository(QStringLiteral("acme/saved"));
    sheetDone();
    EXPECT_EQ(draft->connecting(), std::nullopt);
    ASSERT_TRUE(test::waitFor([draft] { return draft->issueProvider() == IssueProvider::github; }));
    EXPECT_TRUE(github->isSelected());
    EXPECT_EQ(github->detail(), QStringLiteral("Connected"));
    EXPECT_EQ(view->repositoryField()->text(), QStringLiteral("acme/saved"));

    // A dismissal past the sheet's buttons only clears the request.
    QTest::mouseClick(view->trackerCard(IssueProvider::linear), Qt::LeftButton);
    sheetDismissed();
    EXPECT_EQ(draft->connecting(), std::nullopt);
    EXPECT_EQ(draft->issueProvider(), IssueProvider::github);
}

TEST_F(NewProjectWindow, TheAmpSheetsEndReadsTheStoredPath)
{
    controller().show(NewProjectMode::cloud);
    NewProjectDraft *draft = controller().draft();
    QTest::mouseClick(controller().view()->ampConnectButton(), Qt::LeftButton);
    ASSERT_TRUE(ampDone);
    EXPECT_TRUE(draft->connectingAmp());
    ampDone();
    EXPECT_FALSE(draft->connectingAmp());
    EXPECT_FALSE(draft->ampConnected());

    QTest::mouseClick(controller().view()->ampConnectButton(), Qt::LeftButton);
    settings.setAmpCLIPath(QStringLiteral("/usr/local/bin/amp"));
    ampDone();
    EXPECT_TRUE(draft->ampConnected());
    EXPECT_FALSE(controller().view()->ampConnectButton()->isVisibleTo(controller().window()));
}

TEST_F(NewProjectWindow, TheConnectedBadgeIsAsTallAsItsText)
{
    settings.setAmpCLIPath(QStringLiteral("/usr/local/bin/amp"));
    controller().show(NewProjectMode::cloud);
    QTest::mouseClick(controller().view()->ampConnectButton(), Qt::LeftButton);
    ASSERT_TRUE(ampDone);
    ampDone();
    ASSERT_TRUE(controller().draft()->ampConnected());
    QLabel *badge = nullptr;
    for (QLabel *label : controller().view()->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Connected") &&
            label->isVisibleTo(controller().window()))
            badge = label;
    ASSERT_TRUE(badge);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_LE(badge->height(), badge->sizeHint().height());
}

TEST_F(NewProjectWindow, TheShellCardFocusesItsFieldWithTheCommandSelected)
{
    controller().show(NewProjectMode::local);
    NewProjectSetupView *view = controller().view();
    ASSERT_TRUE(waitFor([&] { return !controller().draft()->scanningAgents(); }));
    ASSERT_FALSE(view->localCards().isEmpty());
    controller().draft()->setLocalChoice(std::nullopt);
    QTest::mouseClick(view->localCards().last(), Qt::LeftButton);
    EXPECT_EQ(controller().draft()->localChoice(), NewProjectDraft::shellChoice);
    ASSERT_TRUE(waitFor([&] {
        return view->shellCommandField()->selectedText() == QStringLiteral("./capture-fix.sh");
    }));
    EXPECT_EQ(view->focusState().focus(), SetupFocus::shellCommand());
}

} // namespace
