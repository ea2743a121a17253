#include "app/analysis/AnalysisController.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/library/FileManagerReveal.h"
#include "support/ModelFixture.h"
#include "support/StandInLauncher.h"
#include "support/WaitFor.h"
#include "ui/report/ReportPaneModel.h"
#include "windows/panels/PanelCollaborators.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;
using Actions = ReportPaneModel::Actions;

namespace {

// A reveal that the file manager took.
QCoro::Task<std::optional<QString>> shown()
{
    co_return std::nullopt;
}

} // namespace

TEST(ReportPaneActions, EnablingFollowsClipStatusAndFiling)
{
    struct Case
    {
        BugStatus status;
        bool clip;
        bool busy;
        bool createIssue;
        bool copyForAgent;
        bool reanalyze;
    };
    const Case cases[] = {
        {BugStatus::analyzed(), true, false, true, true, true},
        {BugStatus::analyzed(), false, false, false, false, false},
        {BugStatus::analyzed(), true, true, false, true, true},
        {BugStatus::queued(), true, false, true, true, false},
        {BugStatus::analyzing(), true, false, true, true, false},
        {BugStatus::failed("x"), true, false, true, true, true},
        {BugStatus::savedForLater(), true, false, true, true, true},
        {BugStatus::saving(), true, false, true, true, true},
        {BugStatus::waitingForProvider(), true, false, true, true, true},
    };
    for (const Case &c : cases) {
        BugCapture capture;
        capture.status = c.status;
        if (c.clip)
            capture.clip = ClipInfo{};
        const Actions actions = ReportPaneModel::actions(capture, c.busy, std::nullopt);
        SCOPED_TRACE(int(c.status.state()));
        EXPECT_EQ(actions.createIssueEnabled, c.createIssue);
        EXPECT_EQ(actions.copyForAgentEnabled, c.copyForAgent);
        EXPECT_EQ(actions.reanalyzeEnabled, c.reanalyze);
        EXPECT_EQ(actions.analyzeNowEnabled, c.clip);
        EXPECT_EQ(actions.issueBusy, c.busy);
    }
}

TEST(ReportPaneActions, FileIssueToolTipNamesTheProjectsTracker)
{
    const BugCapture capture;
    EXPECT_EQ(ReportPaneModel::actions(capture, false, QStringLiteral("GitLab")).createIssueToolTip,
              "Create a GitLab issue with the report and captured context");
    EXPECT_EQ(ReportPaneModel::actions(capture, false, std::nullopt).createIssueToolTip,
              "Create an issue with the report and captured context");
}

TEST(ReportPaneActions, IssueRowsNameTheTracker)
{
    IssueLink github = IssueLink::create("github", "#12", QUrl("https://github.com/o/r/issues/12"));
    IssueLink jira = IssueLink::create("jira", "APP-7", QUrl("https://x.atlassian.net/APP-7"));
    EXPECT_EQ(ReportPaneModel::issueRow(github).title, "GitHub #12");
    EXPECT_EQ(ReportPaneModel::issueRow(jira).title, "jira APP-7");
    EXPECT_EQ(ReportPaneModel::issueRow(jira).url, jira.url);
}

class ReportPaneCopies : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        model().library().setSessions({session});
        capture = addCapture(session, 3, BugStatus::analyzed());
        capture.clip = ClipInfo{};
        capture.clip->fileName = QStringLiteral("capture.mp4");
        InputEvent typed;
        typed.id = QUuid::createUuid();
        typed.kind = InputEventKind::typing;
        typed.time = 1.0;
        typed.text = QStringLiteral("hunter2");
        model().library().updateBug(capture);
        model().captureEvents().setEventCache({{capture.id, {typed}}});
        services.setClipboardText = [this](const QString &text) { clipboard.append(text); };
        services.toasts = &toasts;
        services.timers = &timers;
    }

    Session session = writeSession("Session", QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    BugCapture capture;
    ReportPaneServices services;
    QStringList clipboard;
    const ReportPaneModel::Collaborators panes = test::reportPaneCollaborators(model());
};

TEST_F(ReportPaneCopies, ExportAsksForAFolderAndReportsAFailure)
{
    int asked = 0;
    QStringList revealed;
    services.revealFile = [&](const QString &path) {
        revealed.append(path);
        return shown();
    };
    services.chooseExportFolder = [&](const QString &) -> std::optional<QString> {
        ++asked;
        return std::nullopt;
    };
    {
        ReportPaneModel cancelled(panes, capture.id, services);
        cancelled.exportBundle();
    }
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(toasts.shown.isEmpty());
    EXPECT_EQ(settings.lastExportFolder(), "");

    // A capture the model forgot meanwhile fails with "Bug not found".
    QTemporaryDir destination;
    services.chooseExportFolder = [&](const QString &) -> std::optional<QString> {
        model().library().setWholeBugs({});
        return destination.path();
    };
    ReportPaneModel failing(panes, capture.id, services);
    model().library().setWholeBugs({capture});
    failing.exportBundle();
    ASSERT_TRUE(test::waitFor([&] { return !toasts.shown.isEmpty(); }));
    EXPECT_EQ(toasts.shown[0].title, "Export failed");
    EXPECT_EQ(toasts.shown[0].subtitle, "Bug not found");
    EXPECT_EQ(toasts.shown[0].duration, 6.0);
    EXPECT_TRUE(revealed.isEmpty());
}

// The dialog opens where the user exported last (the home folder at first),
// and a bundle that no file manager opens is still pointed out.
TEST_F(ReportPaneCopies, ExportStartsInTheLastFolderAndSaysWhenNoFileManagerOpensIt)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus";
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.FileManager1")))
        << "the test's session bus has a file manager";
    test::StandInLauncher launcher;
    QTemporaryDir first;
    QTemporaryDir second;
    QStringList starts;
    QString chosen;
    const QByteArray noMethod = "xdg-open: no method available for opening 'Bug-3'\n";
    services.revealFile = showInFileManager;
    services.chooseExportFolder = [&](const QString &start) -> std::optional<QString> {
        starts.append(start);
        return chosen;
    };
    const struct
    {
        const char *name;
        QString folder;
        int status;
        QString start;
        bool toast;
    } cases[] = {
        {"first export, opened", first.path(), 0, QDir::homePath(), false},
        {"second export, no file manager", second.path(), 3, first.path(), true},
        {"third export, opened again", first.path(), 0, second.path(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype launched = launcher.opened().size();
        launcher.answer(c.status, c.status == 0 ? QByteArray() : noMethod);
        toasts.shown.clear();
        chosen = c.folder;
        ReportPaneModel pane(panes, capture.id, services);

        pane.exportBundle();

        EXPECT_EQ(starts.takeLast(), c.start);
        EXPECT_EQ(settings.lastExportFolder(), c.folder);
        ASSERT_TRUE(test::waitFor([&] { return launcher.opened().size() > launched; }));
        EXPECT_TRUE(launcher.opened().last().startsWith(c.folder + "/"));
        if (c.toast) {
            ASSERT_TRUE(test::waitFor([&] { return !toasts.shown.isEmpty(); }));
            EXPECT_EQ(toasts.shown[0].title, "Exported, but no file manager opened it");
            EXPECT_EQ(toasts.shown[0].subtitle, noMethod.trimmed());
            EXPECT_EQ(toasts.shown[0].duration, 6.0);
        }
    }
}

TEST_F(ReportPaneCopies, ReanalyzeAndAnalyzeNowNeedAClip)
{
    BugCapture clipless = addCapture(session, 4, BugStatus::queued());
    ReportPaneModel pane(panes, clipless.id, services);
    pane.analyzeNow();
    pane.reanalyze();
    EXPECT_EQ(model().library().bug(clipless.id)->status, BugStatus::queued());
    EXPECT_TRUE(model().analysis().analysisPending().isEmpty());
}

// The texts the pane copies: the same capture with its typed text.
class ReportPaneCopyTexts : public ReportPaneCopies
{};

TEST_F(ReportPaneCopyTexts, WithoutReportTheDisplayTitleHeadsEveryCopy)
{
    ReportPaneModel copies(panes, capture.id, services);
    copies.copyReportMarkdown();
    copies.copyReportJSON();
    copies.copyForAgent();
    ASSERT_EQ(clipboard.size(), 3);
    EXPECT_TRUE(clipboard[0].startsWith("# Item #3\n\n"));
    const QJsonObject json = QJsonDocument::fromJson(clipboard[1].toUtf8()).object();
    EXPECT_EQ(json.value("title").toString(), "Item #3");
    EXPECT_EQ(json.value("severity").toString(), "unknown");
    // The agent text is the Markdown copy with the instruction after the heading.
    const QString instruction = QStringLiteral(
        "_Reproduce and fix this issue. Reproduction steps, expected/actual behaviour, and the "
        "console/network context captured while it happened are below._\n\n");
    QString agent = clipboard[2];
    EXPECT_EQ(agent.remove(QStringLiteral("# Item #3\n\n").size(), instruction.size()),
              clipboard[0]);
    ASSERT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(toasts.shown[0].title, "Copied for agent");
    EXPECT_EQ(toasts.shown[0].duration, 2.0);
    // Typed text never reaches the clipboard.
    for (const QString &text : clipboard)
        EXPECT_FALSE(text.contains("hunter2"));
}

TEST_F(ReportPaneCopyTexts, EmptyTitleHeadsMarkdownWithDisplayTitleButStaysEmptyInJSON)
{
    capture.report = BugReport{};
    capture.report->reportType = ReportType::feature;
    model().library().updateBug(capture);
    ReportPaneModel copies(panes, capture.id, services);
    copies.copyReportMarkdown();
    copies.copyReportJSON();
    ASSERT_EQ(clipboard.size(), 2);
    EXPECT_TRUE(clipboard[0].startsWith("# Feature #3\n\n"));
    EXPECT_EQ(QJsonDocument::fromJson(clipboard[1].toUtf8()).object().value("title").toString(),
              "");
}
