// The actions page's rules over a library of its own and a fake of the
// trackers' connections: tracker and fix-target rows in every connection and
// default state, the buttons' project edits, the folder chooser, the shell
// command sheet; and the page's widgets off screen.

#include "ports/FakeActionsPort.h"
#include "support/SettingsPageModel.h"
#include "windows/shell/PlainControls.h"

#include "support/QtTextPrinting.h"
#include "support/WaitFor.h"
#include "ui/settings/ActionsPanel.h"
#include "ui/settings/ActionsPanelView.h"
#include "ui/settings/HomePath.h"
#include "ui/settings/ShellCommandSheet.h"
#include "ui/settings/ShellCommandSheetView.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tollix;

namespace {

// A row in one line: "detail | pill | buttons".
QString summary(const ActionsPanel::Row &row)
{
    QStringList buttons;
    for (const ActionsPanel::Button &button : row.buttons)
        buttons.append(button.title);
    return row.detail + QStringLiteral(" | ") + (row.pill ? row.pill->text : QString()) +
           QStringLiteral(" | ") + buttons.join(QLatin1Char(','));
}

AgentCLI agent(const QString &id, bool runs = true)
{
    AgentCLI found = *AgentCLI::find(id);
    found.path = QStringLiteral("/usr/bin/") + id;
    if (!runs)
        found.problem = QStringLiteral("exited with 1");
    return found;
}

class ActionsPanelTest : public ::testing::Test
{
protected:
    ActionsPanel &panel(std::optional<ActionsPanel::Filter> filter = std::nullopt)
    {
        if (!m_panel) {
            ActionsPanel::Environment environment;
            environment.home = QStringLiteral("/home/al");
            environment.chooseFolder = [this](const QString &start) {
                chooserStarts.append(start);
                return chosenFolder;
            };
            environment.scanAgents = [this] {
                if (scanFailure)
                    throw std::runtime_error(scanFailure->toStdString());
                return installed;
            };
            m_panel = std::make_unique<ActionsPanel>(trackers, model.library, model.settings,
                                                     filter, environment);
        }
        return *m_panel;
    }

    // Shop alone in the library, shaped by shape.
    Project onlyShop(const std::function<void(Project &)> &shape = {})
    {
        model.library.setProjects({});
        const Project shop = model.addProject(QStringLiteral("Shop"));
        if (shape)
            model.changeProject(shop.id, shape);
        return model.project(shop.id);
    }

    test::SettingsPageModel model;
    test::FakeActionsPort trackers;
    QList<AgentCLI> installed;
    // What the scan throws, when it fails.
    std::optional<QString> scanFailure;
    std::optional<QString> chosenFolder;
    QStringList chooserStarts;

private:
    std::unique_ptr<ActionsPanel> m_panel;
};

TEST(HomePath, ShortensOnlyAtAFolderBoundary)
{
    const struct
    {
        const char *path;
        const char *home;
        const char *shown;
    } cases[] = {
        {"/home/al/src/app", "/home/al", "~/src/app"},
        {"/home/al", "/home/al", "~"},
        {"/home/al/src", "/home/al/", "~/src"},
        {"/home/alice/src", "/home/al", "/home/alice/src"},
        {"/srv/home/al/src", "/home/al", "/srv/home/al/src"},
        {"/etc/tmux.conf", "/", "/etc/tmux.conf"},
        {"/home/al/x", "", "/home/al/x"},
    };
    for (const auto &each : cases)
        EXPECT_EQ(HomePath::shortened(QString::fromUtf8(each.path), QString::fromUtf8(each.home)),
                  QString::fromUtf8(each.shown))
            << each.path << " in " << each.home;
}

TEST_F(ActionsPanelTest, TrackerRowsFollowConnectionDefaultAndProject)
{
    const struct
    {
        const char *name;
        QSet<IssueProvider> connected;
        std::optional<IssueProvider> projectTracker;
        bool withProject;
        QStringList rows; // Linear, GitHub, GitLab, Jira
    } cases[] = {
        {"nothing connected",
         {},
         std::nullopt,
         true,
         {"Linear line |  | Connect", "GitHub line |  | Connect", "GitLab line |  | Connect",
          "Jira line |  | Connect"}},
        {"GitHub is the fallback default",
         {IssueProvider::github, IssueProvider::jira},
         std::nullopt,
         true,
         {"Linear line |  | Connect", "GitHub line · default | Connected | Configure",
          "GitLab line |  | Connect", "Jira line |  | Use here,Configure"}},
        {"the project's own connected tracker wins",
         {IssueProvider::github, IssueProvider::jira},
         IssueProvider::jira,
         true,
         {"Linear line |  | Connect", "GitHub line |  | Use here,Configure",
          "GitLab line |  | Connect", "Jira line · default | Connected | Configure"}},
        {"the project's tracker without credentials falls back",
         {IssueProvider::github},
         IssueProvider::linear,
         true,
         {"Linear line |  | Connect", "GitHub line · default | Connected | Configure",
          "GitLab line |  | Connect", "Jira line |  | Connect"}},
        {"no project offers no Use here",
         {IssueProvider::linear},
         std::nullopt,
         false,
         {"Linear line |  | Configure", "GitHub line |  | Connect", "GitLab line |  | Connect",
          "Jira line |  | Connect"}},
    };
    for (const auto &each : cases) {
        model.library.setProjects({});
        trackers.connected = each.connected;
        if (each.withProject)
            onlyShop([&each](Project &shop) { shop.issueProvider = each.projectTracker; });
        QStringList rows;
        for (const ActionsPanel::Row &row : panel().trackerRows())
            rows.append(summary(row));
        EXPECT_EQ(rows, each.rows) << each.name;
    }

    const QList<ActionsPanel::Row> rows = panel().trackerRows();
    QStringList titles;
    for (const ActionsPanel::Row &row : rows)
        titles.append(row.title);
    EXPECT_EQ(titles, QStringList({"Linear", "GitHub Issues", "GitLab Issues", "Jira"}));
    EXPECT_FALSE(rows[0].dividerAbove);
    EXPECT_TRUE(rows[3].dividerAbove);
}

TEST_F(ActionsPanelTest, UseHereChangesOnlyTheTrackerOfTheProjectShownAndRebuilds)
{
    const Project shop =
        onlyShop([](Project &project) { project.issueRepository = QStringLiteral("al/shop"); });
    trackers.connected = {IssueProvider::github, IssueProvider::jira};
    const ActionsPanel::Button use = panel().trackerRows()[3].buttons.first();
    EXPECT_EQ(use.title, QStringLiteral("Use here"));
    EXPECT_EQ(use.tooltip, QStringLiteral("Create Shop's issues in Jira"));

    panel().press(use);
    EXPECT_EQ(model.project(shop.id).issueProvider, IssueProvider::jira);
    EXPECT_EQ(model.project(shop.id).issueRepository, QStringLiteral("al/shop"));
    EXPECT_TRUE(model.projectsStored());
    EXPECT_EQ(panel().refresh(), 1);
    EXPECT_EQ(summary(panel().trackerRows()[1]),
              QStringLiteral("GitHub line |  | Use here,Configure"));

    // Pressed after the project went: nothing changes, the page still rebuilds.
    model.library.setProjects({});
    panel().press(use);
    EXPECT_TRUE(model.library.projects().isEmpty());
    EXPECT_FALSE(model.projectsStored());
    EXPECT_EQ(panel().refresh(), 2);
}

TEST_F(ActionsPanelTest, DefaultActionIsStoredEveryTimeAndNeedsAProject)
{
    EXPECT_EQ(panel().defaultAction(), std::nullopt);
    panel().setDefaultAction(CaptureAction::fix);
    EXPECT_FALSE(model.projectsStored());

    const Project shop = model.addProject(QStringLiteral("Shop"));
    EXPECT_EQ(panel().defaultAction(), CaptureAction::issue);
    EXPECT_EQ(panel().defaultActionDetail(),
              QStringLiteral("What a capture in Shop starts on in the quick window. Other "
                             "projects keep their own."));
    panel().setDefaultAction(CaptureAction::issue);
    EXPECT_TRUE(model.projectsStored());
    panel().setDefaultAction(CaptureAction::saveForLater);
    EXPECT_TRUE(model.projectsStored());
    EXPECT_EQ(model.project(shop.id).defaultAction, CaptureAction::saveForLater);
    EXPECT_EQ(panel().refresh(), 0);
}

TEST_F(ActionsPanelTest, AmpRowByConnectionAndDefault)
{
    const struct
    {
        bool connected;
        std::optional<FixTarget> target;
        const char *ampProject;
        bool withProject;
        const char *row;
    } cases[] = {
        {false, FixTarget::ampOrbs(), "", true, "Remote agent |  | Connect"},
        {true, FixTarget::ampOrbs(), "", true,
         "No repository chosen · default | Connected | Configure"},
        {true, FixTarget::ampOrbs(), "al/shop", true, "al/shop · default | Connected | Configure"},
        {true, FixTarget::shell(), "", true,
         "Remote target · runs in Amp's cloud |  | Use here,Configure"},
        {true, std::nullopt, "", false, "Remote target · runs in Amp's cloud |  | Configure"},
    };
    for (const auto &each : cases) {
        model.library.setProjects({});
        model.settings.setAmpCLIPath(each.connected ? QStringLiteral("/usr/bin/amp") : QString());
        if (each.withProject) {
            onlyShop([&each](Project &shop) {
                shop.fixTarget = each.target;
                shop.ampProject = QString::fromUtf8(each.ampProject);
            });
        }
        EXPECT_EQ(summary(panel().ampRow()), QString::fromUtf8(each.row)) << each.row;
    }
}

TEST_F(ActionsPanelTest, LocalRowsListTheAgentsFoundThenTheShell)
{
    const QUuid shop = model.addProject(QStringLiteral("Shop")).id;
    auto local = [this] {
        QStringList rows;
        for (const ActionsPanel::Row &row : panel().localRows())
            rows.append(row.title + QStringLiteral(": ") + summary(row) +
                        (row.dividerAbove ? QStringLiteral(" (divider)") : QString()));
        return rows;
    };

    EXPECT_EQ(local(),
              QStringList({
                  "No coding agent found: Install Claude Code, Codex, OpenCode or another "
                  "agent CLI |  | ",
                  "Shell command: Your own command, in the project's folder |  | Configure",
              }));

    AgentCLI missing = *AgentCLI::find(QStringLiteral("codex"));
    panel().setAgents(
        {agent(QStringLiteral("claude")), missing, agent(QStringLiteral("opencode"), false)});
    model.changeProject(shop, [](Project &project) {
        project.fixTarget = FixTarget::local(QStringLiteral("claude"));
        project.workingDirectory = QStringLiteral("/home/al/src/shop");
        project.shellCommand = QStringLiteral("make fix");
    });
    EXPECT_EQ(local(), QStringList({
                           "Claude Code: ~/src/shop · default | Ready | Folder…",
                           "OpenCode: Local CLI | Can't run | Use here (divider)",
                           "Shell command: make fix |  | Use here,Configure",
                       }));

    model.changeProject(shop, [](Project &project) {
        project.fixTarget = FixTarget::shell();
        project.workingDirectory.clear();
    });
    EXPECT_EQ(local()[2], QStringLiteral("Shell command: make fix · default |  | Configure"));
    model.changeProject(shop, [](Project &project) {
        project.fixTarget = FixTarget::local(QStringLiteral("opencode"));
    });
    EXPECT_EQ(local()[1],
              QStringLiteral("OpenCode: No project folder chosen · default | Can't run | Folder… "
                             "(divider)"));
    model.changeProject(shop, [](Project &project) {
        project.fixTarget = FixTarget::shell();
        project.shellCommand.clear();
    });
    EXPECT_EQ(local()[2],
              QStringLiteral("Shell command: Your own command, in the project's folder |  | "
                             "Configure"));

    const ActionsPanel::Row claude = panel().localRows()[0];
    EXPECT_EQ(claude.buttons[0].tooltip, QStringLiteral("Run Shop's fixes with Claude Code"));
    panel().press(claude.buttons[0]);
    EXPECT_EQ(model.project(shop).fixTarget, FixTarget::local(QStringLiteral("claude")));
}

TEST_F(ActionsPanelTest, ChoosingAFolderStoresItAndACancelChangesNothing)
{
    const Project shop = onlyShop([](Project &project) {
        project.fixTarget = FixTarget::local(QStringLiteral("claude"));
        project.workingDirectory = QStringLiteral("/home/al/old");
    });
    panel().setAgents({agent(QStringLiteral("claude"))});
    const ActionsPanel::Button folder = panel().localRows()[0].buttons[0];

    panel().press(folder);
    EXPECT_EQ(chooserStarts, QStringList({"/home/al/old"}));
    EXPECT_FALSE(model.projectsStored());
    EXPECT_EQ(panel().refresh(), 0);

    chosenFolder = QStringLiteral("/home/al/new");
    panel().press(folder);
    EXPECT_TRUE(model.projectsStored());
    EXPECT_EQ(model.project(shop.id).workingDirectory, QStringLiteral("/home/al/new"));
    EXPECT_EQ(model.project(shop.id).fixTarget, FixTarget::local(QStringLiteral("claude")));
    EXPECT_EQ(panel().refresh(), 1);
}

TEST_F(ActionsPanelTest, TheScanKeepsOnlyAgentsWithAnExecutable)
{
    installed = {agent(QStringLiteral("claude")), *AgentCLI::find(QStringLiteral("codex"))};
    panel().scanAgents();
    ASSERT_TRUE(test::waitFor([this] { return !panel().agents().isEmpty(); }));
    ASSERT_EQ(panel().agents().size(), 1);
    EXPECT_EQ(panel().agents()[0].id, QStringLiteral("claude"));
}

TEST_F(ActionsPanelTest, ShellSheetStoresTheTrimmedCommandAndTheFolderAsChosen)
{
    const Project shop = onlyShop([](Project &project) {
        project.shellCommand = QStringLiteral("  make  ");
        project.fixTarget = FixTarget::ampOrbs();
    });
    int done = 0;
    ShellCommandSheet sheet(model.library,
                            [](const QString &) { return QStringLiteral(" /srv/shop "); });
    QObject::connect(&sheet, &ShellCommandSheet::done, [&done] { ++done; });
    EXPECT_FALSE(sheet.canSave());

    sheet.loadProject();
    EXPECT_EQ(sheet.command(), QStringLiteral("  make  "));
    EXPECT_EQ(sheet.folderText(), QStringLiteral("Not chosen"));
    EXPECT_EQ(sheet.subtitle(), QStringLiteral("The command and folder saved for Shop's shell fix "
                                               "target. Other projects keep their own."));
    sheet.setCommand(QStringLiteral("\n ./fix.sh --all \t"));
    sheet.chooseFolder();
    sheet.save();
    EXPECT_TRUE(model.projectsStored());
    EXPECT_EQ(model.project(shop.id).shellCommand, QStringLiteral("./fix.sh --all"));
    EXPECT_EQ(model.project(shop.id).workingDirectory, QStringLiteral(" /srv/shop "));
    EXPECT_EQ(model.project(shop.id).fixTarget, FixTarget::ampOrbs());
    EXPECT_EQ(done, 1);

    // The project went while the sheet was open: nothing stored, closed.
    model.library.setProjects({});
    EXPECT_EQ(sheet.projectName(), QStringLiteral("this project"));
    sheet.save();
    EXPECT_FALSE(model.projectsStored());
    EXPECT_EQ(done, 2);
}

TEST_F(ActionsPanelTest, ShellSheetWithoutProjectCannotSave)
{
    ShellCommandSheetView view(new ShellCommandSheet(model.library, {}));
    view.show();
    EXPECT_EQ(test::plainControls(&view), QStringList());
    EXPECT_FALSE(view.saveButton()->isEnabled());
    EXPECT_TRUE(view.subtitleLabel()->text().contains(QStringLiteral("this project")));
}

TEST_F(ActionsPanelTest, ReturnInTheCommandFieldSavesOnce)
{
    const QUuid shop = model.addProject(QStringLiteral("Shop")).id;
    auto *view = new ShellCommandSheetView(new ShellCommandSheet(model.library, {}));
    int finished = 0;
    QObject::connect(view, &QDialog::finished, [&finished] { ++finished; });
    // Every save of the sheet stores once and finishes it.
    QSignalSpy saves(&view->sheet(), &ShellCommandSheet::done);
    view->show();
    view->commandField()->setFocus();
    QTest::keyClicks(view->commandField(), QStringLiteral("make fix"));
    QTest::keyClick(view->commandField(), Qt::Key_Return);
    EXPECT_EQ(model.project(shop).shellCommand, QStringLiteral("make fix"));
    EXPECT_TRUE(model.projectsStored());
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(finished, 1);
    delete view;
}

TEST_F(ActionsPanelTest, PageShowsTheCardsOfItsFilterAndRebuildsAfterASheet)
{
    model.addProject(QStringLiteral("Shop"));
    panel(ActionsPanel::Filter::issues);
    ActionsPanelView view(panel(), {});
    view.resize(900, 700);
    view.show();
    EXPECT_NE(view.findChild<QWidget *>(QStringLiteral("issuesCard")), nullptr);
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("fixCard")), nullptr);
    ASSERT_NE(view.defaultActionPicker(), nullptr);
    EXPECT_EQ(view.defaultActionPicker()->currentText(), QStringLiteral("Issue"));

    panel().press(panel().localRows().last().buttons.last());
    ASSERT_NE(view.sheet(), nullptr);
    EXPECT_EQ(view.sheet()->windowModality(), Qt::WindowModal);
    view.sheet()->reject();
    EXPECT_EQ(panel().refresh(), 1);
}

} // namespace

TEST_F(ActionsPanelTest, AFailedScanSaysWhyInsteadOfFindingNoAgent)
{
    struct Case
    {
        const char *name;
        std::optional<QString> failure;
        QString firstRow;
    };
    const Case cases[] = {
        {"failed", QStringLiteral("PATH unreadable"),
         "Couldn't look for coding agents: PATH unreadable"},
        {"found none", std::nullopt,
         "No coding agent found: Install Claude Code, Codex, OpenCode or another agent CLI"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scanFailure = c.failure;
        QSignalSpy changed(&panel(), &ActionsPanel::agentsChanged);
        panel().scanAgents();
        ASSERT_TRUE(test::waitFor([&] { return !changed.isEmpty(); }));
        EXPECT_EQ(panel().agentScanFailure(), c.failure);
        const ActionsPanel::Row first = panel().localRows().first();
        EXPECT_EQ(first.title + QStringLiteral(": ") + first.detail, c.firstRow);
    }
}
