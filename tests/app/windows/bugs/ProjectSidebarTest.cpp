#include "app/browser/BrowserCaptureController.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/ActiveRecording.h"
#include "ports/BugsPortFixture.h"
#include "support/WaitFor.h"

#include "app/Toast.h"
#include "app/analysis/AnalysisController.h"
#include "ui/bugs/BugListModel.h"
#include "ui/bugs/ProjectSidebar.h"
#include "ui/bugs/ProjectSidebarModel.h"
#include "ui/bugs/SidebarFooter.h"
#include "ui/bugs/SidebarFooterController.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitConfirmDialog.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

class ProjectSidebarTest : public BugsPortFixture
{
protected:
    ProjectSidebarTest()
    {
        a = makeProject("Alpha");
        b = makeProject("Beta");
        c = makeProject("Gamma");
        model().library().setProjects({a, b, c});
        sessionA = writeSession("A", clock.now().addSecs(-3600), a.id);
        sessionB = writeSession("B", clock.now().addSecs(-1800), b.id);
        model().library().setSessions({sessionA, sessionB});
    }

    // A running recording in a new session of projectID.
    Session record(std::optional<QUuid> projectID, const QString &source)
    {
        Session recording = writeSession("Rec", clock.now(), projectID, false);
        recording.sourceDescription = source;
        QList<Session> sessions = model().library().sessions();
        sessions.append(recording);
        model().library().setSessions(sessions);
        model().activeRecording().setActiveSessionID(recording.id);
        return recording;
    }

    QStringList subtitles(const ProjectSidebarModel &sidebar)
    {
        QStringList shown;
        for (const ProjectSidebarRow &row : sidebar.rows())
            shown.append(row.subtitle);
        return shown;
    }

    Project a, b, c;
    Session sessionA, sessionB;
};

} // namespace

TEST_F(ProjectSidebarTest, RowsCountVisibleCapturesAndMarkTheActiveAndRecordingProjects)
{
    for (int number = 1; number <= 3; ++number)
        addCapture(sessionA, number);
    addCapture(sessionB, 1);
    model().library().setActiveProjectID(a.id);
    ProjectSidebarModel sidebar(model().library(), model().activeRecording(), model().bugList(),
                                model().projectsController());

    EXPECT_EQ(subtitles(sidebar),
              QStringList({"3 captures · new recordings", "1 capture", "No captures"}));
    const QList<ProjectSidebarRow> rows = sidebar.rows();
    EXPECT_EQ(rows[0].captureCount, 3);
    EXPECT_EQ(rows[2].captureCount, 0);
    EXPECT_FALSE(sidebar.canUseForNewRecordings(a.id));
    EXPECT_TRUE(sidebar.canUseForNewRecordings(b.id));

    // Recording into Beta: its source replaces the count, the badge stays.
    record(b.id, "Firefox — Login page");
    const QList<ProjectSidebarRow> recording = sidebar.rows();
    EXPECT_EQ(recording[1].subtitle, "Recording · Firefox — Login page");
    EXPECT_TRUE(recording[1].isRecording);
    EXPECT_EQ(recording[1].captureCount, 1);
    EXPECT_FALSE(recording[0].isRecording);

    // Twelve captures read in the plural.
    for (int number = 4; number <= 12; ++number)
        addCapture(sessionA, number);
    EXPECT_EQ(sidebar.rows()[0].subtitle, "12 captures · new recordings");
}

// The sidebar counts every project in one pass while the list takes one
// project's captures: both must place a capture in the same project.
TEST_F(ProjectSidebarTest, CountsAgreeWithTheListForCapturesOfNoOrAGoneProject)
{
    const Session loose = writeSession("Loose", clock.now().addSecs(-900));
    const Session orphan = writeSession("Orphan", clock.now().addSecs(-600), QUuid::createUuid());
    model().library().setSessions({sessionA, sessionB, loose, orphan});
    addCapture(sessionA, 1);
    addCapture(sessionB, 1);
    addCapture(sessionB, 2);
    addCapture(loose, 1);
    addCapture(orphan, 1);
    // Analysed to "no issue": counted nowhere.
    for (const Session &owner : {sessionA, sessionB, loose}) {
        BugCapture hidden = addCapture(owner, 9);
        BugReport nothing;
        nothing.outcome = ReportOutcome::noIssue;
        hidden.report = nothing;
        QList<CaptureSummary> bugs = model().library().bugs();
        bugs.last() = CaptureSummary(hidden);
        model().library().setBugs(bugs);
    }

    ProjectSidebarModel sidebar(model().library(), model().activeRecording(), model().bugList(),
                                model().projectsController());
    BugListModel list(model().library(), model().activeRecording(), settings, model().bugList(),
                      port());
    const QList<ProjectSidebarRow> rows = sidebar.rows();
    ASSERT_EQ(rows.size(), 3);
    const QList<qsizetype> expected = {3, 2, 0};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].project.name.toStdString());
        EXPECT_EQ(rows[i].captureCount, expected[i]);
        model().bugList().setSelectedProjectID(rows[i].project.id);
        EXPECT_EQ(list.rowCount(), rows[i].captureCount);
    }
}

TEST_F(ProjectSidebarTest, WithoutAnActiveProjectTheFirstOneTakesNewRecordings)
{
    ProjectSidebarModel sidebar(model().library(), model().activeRecording(), model().bugList(),
                                model().projectsController());
    for (const std::optional<QUuid> &active :
         {std::optional<QUuid>(), std::optional(QUuid::createUuid())}) {
        model().library().setActiveProjectID(active);
        EXPECT_EQ(subtitles(sidebar),
                  QStringList({"No captures · new recordings", "No captures", "No captures"}));
        EXPECT_FALSE(sidebar.canUseForNewRecordings(a.id));
    }
    sidebar.useForNewRecordings(c.id);
    EXPECT_EQ(model().library().activeProjectID(), c.id);
    EXPECT_EQ(settings.activeProjectID(), c.id.toString(QUuid::WithoutBraces).toUpper());
}

// The sidebar's red mark and the model's refusal to delete follow one rule:
// a session of no project, or of a gone one, records into the first project.
TEST_F(ProjectSidebarTest, ARecordingOfNoOrAGoneProjectBelongsToTheFirstProject)
{
    for (const std::optional<QUuid> &owner :
         {std::optional<QUuid>(), std::optional(QUuid::createUuid())}) {
        SCOPED_TRACE(owner ? "gone project" : "no project");
        model().activeRecording().setActiveSessionID(std::nullopt);
        record(owner, "");
        ProjectSidebarModel sidebar(model().library(), model().activeRecording(), model().bugList(),
                                    model().projectsController());
        const QList<ProjectSidebarRow> rows = sidebar.rows();
        EXPECT_TRUE(rows[0].isRecording);
        EXPECT_EQ(rows[0].subtitle, "Recording · ");
        EXPECT_FALSE(rows[1].isRecording);

        toasts.shown.clear();
        model().projectsController().deleteProject(a.id);
        EXPECT_TRUE(model().library().projectWithID(a.id));
        ASSERT_EQ(toasts.shown.size(), 1);
        EXPECT_EQ(toasts.shown.first().title, "Can't delete a project that is recording");
    }
}

TEST_F(ProjectSidebarTest, DeleteConfirmationNamesTheReceivingProjectAndMovesASelectionAway)
{
    ProjectSidebarModel sidebar(model().library(), model().activeRecording(), model().bugList(),
                                model().projectsController());
    EXPECT_EQ(sidebar.deleteTitle(), "Delete this project?");
    sidebar.beginDelete(a.id);
    EXPECT_EQ(sidebar.deleteTitle(), "Delete “Alpha”? Its captures move to “Beta”.");
    sidebar.cancelDelete();
    EXPECT_FALSE(sidebar.deleteCandidate());
    EXPECT_EQ(model().library().projects().size(), 3);

    sidebar.beginDelete(b.id);
    EXPECT_EQ(sidebar.deleteTitle(), "Delete “Beta”? Its captures move to “Alpha”.");

    // Deleting an unselected project leaves the selection alone.
    model().bugList().setSelectedProjectID(c.id);
    sidebar.commitDelete();
    EXPECT_FALSE(model().library().projectWithID(b.id));
    EXPECT_EQ(model().bugList().selectedProjectID(), c.id);

    // Deleting the selected one selects the active project afterwards.
    model().library().setActiveProjectID(a.id);
    sidebar.beginDelete(c.id);
    sidebar.commitDelete();
    EXPECT_EQ(model().bugList().selectedProjectID(), a.id);

    // The last project cannot be deleted from the sidebar.
    EXPECT_FALSE(sidebar.canDelete());
    sidebar.beginDelete(a.id);
    EXPECT_FALSE(sidebar.deleteCandidate());
}

TEST_F(ProjectSidebarTest, RenameTrimsAndIgnoresBlankNames)
{
    ProjectSidebarModel sidebar(model().library(), model().activeRecording(), model().bugList(),
                                model().projectsController());
    QFile::remove(store->projectsPath());
    sidebar.beginRename(b.id);
    EXPECT_EQ(sidebar.renameText(), "Beta");
    // Unchanged, yet stored and saved again.
    sidebar.commitRename();
    EXPECT_FALSE(sidebar.renamingID());
    EXPECT_TRUE(QFile::exists(store->projectsPath()));

    sidebar.beginRename(b.id);
    sidebar.setRenameText(" \n  ");
    sidebar.commitRename();
    EXPECT_EQ(model().library().projectWithID(b.id)->name, "Beta");

    sidebar.beginRename(b.id);
    sidebar.setRenameText("  Beta web  ");
    sidebar.cancelRename();
    EXPECT_EQ(model().library().projectWithID(b.id)->name, "Beta");
    sidebar.beginRename(b.id);
    sidebar.setRenameText("  Beta web  ");
    sidebar.commitRename();
    EXPECT_EQ(model().library().projectWithID(b.id)->name, "Beta web");
}

TEST_F(ProjectSidebarTest, SelectionFollowsNewRecordingsAndLeavesGoneProjects)
{
    ProjectSidebarModel sidebar(model().library(), model().activeRecording(), model().bugList(),
                                model().projectsController());
    model().library().setActiveProjectID(b.id);
    model().bugList().setSelectedProjectID(QUuid::createUuid());
    sidebar.reconcileSelection();
    EXPECT_EQ(model().bugList().selectedProjectID(), b.id);

    model().bugList().setSelectedProjectID(c.id);
    sidebar.reconcileSelection();
    EXPECT_EQ(model().bugList().selectedProjectID(), c.id);

    record(a.id, "Display 1");
    EXPECT_EQ(model().bugList().selectedProjectID(), a.id);
    model().bugList().setSelectedProjectID(c.id);
    model().activeRecording().setActiveSessionID(std::nullopt);
    EXPECT_EQ(model().bugList().selectedProjectID(), c.id);
}

TEST_F(ProjectSidebarTest, WidgetListsProjectsAndRunsTheFlowsThroughItsDialogs)
{
    addCapture(sessionA, 1);
    model().bugList().setSelectedProjectID(a.id);
    int newProjectRequests = 0;
    QObject::connect(&model(), &AppModel::newProjectWindowRequested, [&] { ++newProjectRequests; });
    ProjectSidebar sidebar(model().library(), model().activeRecording(), settings,
                           model().bugList(), model().projectsController(), port(),
                           SidebarFooterController::Lookups{});
    ASSERT_EQ(sidebar.listView()->model()->rowCount(), 3);
    EXPECT_FALSE(sidebar.showsEmptyState());
    EXPECT_EQ(sidebar.listView()->selectionModel()->selectedIndexes().first().row(), 0);

    sidebar.listView()->selectionModel()->select(sidebar.listView()->model()->index(2, 0),
                                                 QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(model().bugList().selectedProjectID(), c.id);

    sidebar.newProjectButton()->click();
    EXPECT_EQ(newProjectRequests, 1);

    std::unique_ptr<QMenu> menu(sidebar.menuForRow(1));
    QStringList items;
    for (QAction *action : menu->actions())
        items.append(action->isSeparator() ? "—" : action->text());
    EXPECT_EQ(items, QStringList({"Use for New Recordings", "Rename…", "—", "Delete Project…"}));

    menu->actions()[1]->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(sidebar.renameDialog(), nullptr);
    auto *field = sidebar.renameDialog()->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "Beta");
    field->setText("Beta 2");
    sidebar.renameDialog()->accept();
    EXPECT_EQ(model().library().projectWithID(b.id)->name, "Beta 2");
    EXPECT_EQ(sidebar.listView()->model()->index(1, 0).data().toString(), "Beta 2");

    menu->actions()[3]->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(sidebar.deleteDialog(), nullptr);
    EXPECT_EQ(sidebar.deleteDialog()->informativeText(), "No recordings are deleted.");
    sidebar.deleteDialog()->reject();
    EXPECT_FALSE(sidebar.sidebarModel().deleteCandidate());
    EXPECT_EQ(model().library().projects().size(), 3);

    model().library().setProjects({});
    EXPECT_TRUE(sidebar.showsEmptyState());
}

namespace {

class SidebarFooterTest : public BugsPortFixture
{
protected:
    SidebarFooterTest()
    {
        lookups.hasCredential = [this](KeychainStore::Key key) {
            ++credentialReads;
            return storedKeys.contains(key);
        };
        lookups.agentUsable = [this](const QString &id, const QString &) {
            ++agentLookups;
            return id == usableAgent;
        };
        model();
    }

    QStringList texts(const SidebarFooterController &footer)
    {
        QStringList shown;
        for (const SidebarChip &chip : footer.chips())
            shown.append(QString(chip.problem ? "! " : "") + chip.text);
        return shown;
    }

    SidebarFooterController::Lookups lookups;
    QSet<KeychainStore::Key> storedKeys;
    QString usableAgent;
    int credentialReads = 0;
    int agentLookups = 0;
};

} // namespace

TEST_F(SidebarFooterTest, AIChipPerProviderAndConnection)
{
    struct Case
    {
        const char *provider;
        bool stored;
        const char *agentModel;
        QString text;
    };
    const QString missing = "! AI not connected — click to connect";
    const QList<Case> cases{
        {"openai", false, "", missing},
        {"openai", true, "", "AI: gpt-5"},
        {"gemini", true, "", "AI: gemini-2.5-pro"},
        {"chatgpt", false, "", missing},
        // The agent runs its own model, never the OpenAI one.
        {"agent", true, "", "AI: Claude Code"},
        {"agent", true, "opus", "AI: opus"},
        {"agent", false, "", missing},
        {"mistral", true, "", missing},
    };
    settings.setAnalysisAgentID("claude");
    settings.setAnalysisAgentPath("/usr/local/bin/claude");
    for (const Case &entry : cases) {
        SCOPED_TRACE(std::string(entry.provider) + (entry.stored ? " stored" : " missing"));
        storedKeys.clear();
        usableAgent.clear();
        if (entry.stored) {
            storedKeys = {KeychainStore::Key::openAIAPIKey, KeychainStore::Key::geminiAPIKey,
                          KeychainStore::Key::chatgptTokens};
            usableAgent = "claude";
        }
        settings.setAiProviderID(entry.provider);
        settings.setAnalysisAgentModel(entry.agentModel);
        SidebarFooterController footer(settings, model().activeRecording(), port(), lookups);
        EXPECT_EQ(texts(footer).first(), entry.text);
    }
}

TEST_F(SidebarFooterTest, LookUpsAreCachedUntilACredentialOrTheApplicationChanges)
{
    settings.setAiProviderID("openai");
    SidebarFooterController footer(settings, model().activeRecording(), port(), lookups);
    for (int paint = 0; paint < 5; ++paint)
        EXPECT_TRUE(footer.chips().first().problem);
    EXPECT_EQ(credentialReads, 1);
    // The agent is not consulted for a provider with a credential.
    EXPECT_EQ(agentLookups, 0);

    storedKeys.insert(KeychainStore::Key::openAIAPIKey);
    EXPECT_TRUE(footer.chips().first().problem);
    model().analysis().recheckAIProvider();
    EXPECT_EQ(footer.chips().first().text, "AI: gpt-5");
    EXPECT_EQ(credentialReads, 2);

    storedKeys.clear();
    footer.applicationBecameActive();
    EXPECT_TRUE(footer.chips().first().problem);
    EXPECT_EQ(credentialReads, 3);

    // For the agent, the keyring is never read.
    settings.setAnalysisAgentID("claude");
    settings.setAiProviderID("agent");
    footer.chips();
    footer.chips();
    EXPECT_EQ(credentialReads, 3);
    EXPECT_EQ(agentLookups, 1);
}

TEST_F(SidebarFooterTest, SystemLookUpsReadTheKeyringsSnapshotAndTheAgentsFile)
{
    const SidebarFooterController::Lookups system = SidebarFooterController::systemLookups(port());
    settleKeyring();
    EXPECT_FALSE(system.hasCredential(KeychainStore::Key::openAIAPIKey));
    for (const char *blank : {"", " \n"}) {
        KeychainStore::save(blank, KeychainStore::Key::openAIAPIKey);
        settleKeyring();
        EXPECT_FALSE(system.hasCredential(KeychainStore::Key::openAIAPIKey)) << blank;
    }
    KeychainStore::save("sk-test", KeychainStore::Key::openAIAPIKey);
    EXPECT_FALSE(system.hasCredential(KeychainStore::Key::openAIAPIKey))
        << "answered before the keyring was read again";
    settleKeyring();
    EXPECT_TRUE(system.hasCredential(KeychainStore::Key::openAIAPIKey));

    QTemporaryDir folder;
    const QString tool = folder.filePath("claude");
    QFile file(tool);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    EXPECT_FALSE(system.agentUsable("claude", tool));
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    EXPECT_TRUE(system.agentUsable("claude", tool));
    EXPECT_FALSE(system.agentUsable("no-such-agent", tool));
    EXPECT_FALSE(system.agentUsable("claude", folder.path()));
}

TEST_F(SidebarFooterTest, ScreenAndBrowserChipsFollowPermissionsAndTheRecording)
{
    storedKeys.insert(KeychainStore::Key::openAIAPIKey);
    settings.setAiProviderID("openai");
    SidebarFooterController footer(settings, model().activeRecording(), port(), lookups);
    EXPECT_EQ(texts(footer),
              QStringList({"AI: gpt-5", "! Screen Recording permission missing — click to fix"}));

    permissions.granted[PermissionKind::screenRecording] = true;
    footer.applicationBecameActive();
    EXPECT_EQ(texts(footer).last(), "Screen Recording allowed");

    // The browser chip shows only while recording with browser logging on.
    model().browserCapture().setBrowserConnected(true);
    for (RecordingState state :
         {RecordingState::idle, RecordingState::starting, RecordingState::stopping}) {
        model().activeRecording().setRecordingState(state);
        EXPECT_EQ(footer.chips().size(), 2);
    }
    model().activeRecording().setRecordingState(RecordingState::recording);
    EXPECT_EQ(texts(footer).last(), "Chrome DevTools connected");
    model().browserCapture().setBrowserConnected(false);
    EXPECT_EQ(texts(footer).last(), "! Chrome not connected — click for the start command");
    settings.setBrowserBridgeEnabled(false);
    EXPECT_EQ(footer.chips().size(), 2);
}

TEST_F(SidebarFooterTest, ProblemChipsOpenTheirSettingsAndGoodOnesDoNothing)
{
    settings.setAiProviderID("openai");
    settings.setBrowserBridgeEnabled(true);
    model().activeRecording().setRecordingState(RecordingState::recording);
    model().setSettingsTab(SettingsTab::privacy);
    SidebarFooter widget(settings, model().activeRecording(), port(), lookups);
    SidebarFooterController &footer = widget.footerController();

    QList<QToolButton *> buttons;
    for (QWidget *chip : widget.chipWidgets()) {
        if (auto *button = qobject_cast<QToolButton *>(chip))
            buttons.append(button);
    }
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons.first()->toolTip(), "Opens the setting that fixes this");
    buttons.first()->click();
    EXPECT_EQ(model().settingsTab(), SettingsTab::ai);
    EXPECT_EQ(windows.projectSections,
              QList<std::optional<ProjectSection>>({ProjectSection::analysis}));

    footer.activate(SidebarChip::Kind::browser);
    EXPECT_EQ(model().settingsTab(), SettingsTab::recording);
    EXPECT_EQ(windows.projectSections.last(), ProjectSection::browser);

    // The missing permission is checked again.
    permissions.granted[PermissionKind::screenRecording] = true;
    footer.activate(SidebarChip::Kind::screenRecording);
    EXPECT_EQ(footer.chips()[1].text, "Screen Recording allowed");

    // Good chips are plain text and do nothing.
    windows.projectSections.clear();
    model().browserCapture().setBrowserConnected(true);
    footer.activate(SidebarChip::Kind::browser);
    EXPECT_TRUE(windows.projectSections.isEmpty());
    int plain = 0;
    for (QWidget *chip : widget.chipWidgets())
        plain += qobject_cast<QToolButton *>(chip) ? 0 : 1;
    EXPECT_EQ(plain, 2);
}

// A long problem line in a narrow sidebar ends in "…" inside its own width,
// and its tooltip still gives the whole line; a wide one shows it all.
TEST_F(SidebarFooterTest, LongProblemLinesEndInAnEllipsisWithTheWholeLineInTheTooltip)
{
    settings.setBrowserBridgeEnabled(true);
    model().activeRecording().setRecordingState(RecordingState::recording);
    model().browserCapture().setBrowserConnected(false);
    SidebarFooter widget(settings, model().activeRecording(), port(), lookups);
    const QString whole = QStringLiteral("Chrome not connected — click for the start command");
    QToolButton *browser = nullptr;
    for (QWidget *chip : widget.chipWidgets()) {
        if (auto *button = qobject_cast<QToolButton *>(chip); button && button->text() == whole)
            browser = button;
    }
    ASSERT_NE(browser, nullptr);

    struct Case
    {
        int width;
        bool cut;
    };
    for (const Case &c : {Case{216, true}, Case{600, false}}) {
        widget.resize(c.width, widget.sizeHint().height());
        widget.show();
        ASSERT_TRUE(test::waitFor([&] { return browser->width() == c.width - 24; })) << c.width;
        const int textRoom = browser->width() - browser->iconSize().width() - 6;
        EXPECT_LE(browser->fontMetrics().horizontalAdvance(browser->text()), textRoom) << c.width;
        EXPECT_EQ(browser->text().endsWith(QChar(0x2026)), c.cut) << c.width;
        EXPECT_EQ(browser->toolTip().startsWith(whole), c.cut) << c.width;
        EXPECT_TRUE(browser->toolTip().endsWith(SidebarFooterController::fixHelp)) << c.width;
    }
}
