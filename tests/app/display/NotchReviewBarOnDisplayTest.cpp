// The real application on the test display: a queued capture is analysed by
// a stand-in coding agent at launch, the review bar hangs at the top centre
// of the primary screen, opens when the pointer enters it, and a title typed
// there is the capture's title in its record.

#include "FakeAgentTools.h"
#include "TestXClient.h"
#include "display/OnDisplayHost.h"
#include "display/XdotoolQueries.h"
#include "support/WaitFor.h"

#include "app/AppModel.h"
#include "app/ports/ModelNotchPort.h"
#include "model/Project.h"
#include "platform/clock/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/notch/NotchPlacement.h"
#include "ui/notch/NotchReportEditorView.h"
#include "ui/notch/NotchReviewView.h"
#include "ui/notch/NotchUIState.h"
#include "ui/report/PlainTextField.h"
#include "windows/panels/PanelCollaborators.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

const QByteArray agentReply = R"({"type":"result","subtype":"success","is_error":false,
  "result":"done","usage":{"input_tokens":400,"output_tokens":120},
  "structured_output":{"title":"Coupon code is ignored at checkout",
    "summary":"The total stays the same after applying SAVE10.",
    "outcome":"confirmed","confidence":0.9,"report_type":"bug"}})";

using test::fileContents;

class NotchReviewBarOnDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        ASSERT_TRUE(host.isValid());
        // A desktop with a tray, as most are.
        ASSERT_TRUE(host.startTray());
        library = host.library();
        host.useFfmpegMedia();

        const AgentCLI claude = tools.install("claude");
        tools.setVersion("claude", "2.0.14\n");
        tools.setSignIn("claude", R"({"loggedIn":true})");
        tools.setReply("claude", agentReply);

        Project project;
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Shop");
        project.createdAt = QDateTime::currentDateTimeUtc();
        const LibraryStore store(library);
        store.saveProjects({project});
        session.id = QUuid::createUuid();
        session.name = QStringLiteral("Checkout");
        session.startedAt = QDateTime::currentDateTimeUtc().addSecs(-600);
        session.endedAt = session.startedAt.addSecs(120);
        session.folderName = LibraryStore::folderName(session.startedAt, session.id);
        session.projectID = project.id;
        store.ensureSessionFolder(session);
        ASSERT_TRUE(LibraryStore::writeAtomically(*store.sessionFolder(session) + "/session.json",
                                                  LibraryStore::encode(session.toJson())));

        // A capture still queued when the application last ended: with
        // automatic analysis on, the launch sends it to the agent again.
        capture.id = QUuid::createUuid();
        capture.sessionID = session.id;
        capture.number = 1;
        capture.createdAt = session.startedAt.addSecs(60);
        capture.status = BugStatus::queued();
        capture.folderName = QStringLiteral("bug-01_%1")
                                 .arg(capture.id.toString(QUuid::WithoutBraces).toUpper().left(8));
        ClipInfo clip;
        clip.fileName = QStringLiteral("capture.mp4");
        clip.durationSeconds = 8;
        clip.markOffset = 6;
        clip.width = 160;
        clip.height = 90;
        clip.startDate = capture.createdAt;
        capture.clip = clip;
        store.bugFolder(capture, session);
        record = *store.bugFolderPath(capture, session) + QStringLiteral("/bug.json");
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                      "testsrc=size=160x90:rate=5:duration=8", "-c:v", "libx264", "-preset",
                      "ultrafast", "-g", "5", "-pix_fmt", "yuv420p",
                      *store.bugFolderPath(capture, session) + "/capture.mp4"});
        ASSERT_TRUE(ffmpeg.waitForFinished(120'000));
        ASSERT_EQ(ffmpeg.exitCode(), 0);
        store.saveBug(capture, session);

        host.editSettings([&](AppSettings &settings) {
            settings.setHasCompletedOnboarding(true);
            settings.setActiveProjectID(project.id.toString(QUuid::WithoutBraces).toUpper());
            settings.setAiProviderID(QStringLiteral("agent"));
            settings.setAnalysisAgentID(QStringLiteral("claude"));
            settings.setAnalysisAgentPath(*claude.path);
            settings.setAutoAnalyze(true);
            settings.setPlayCaptureSound(false);
            settings.setMcpEnabled(false);
            settings.setShowNotchReview(true);
        });
    }

    std::optional<BugCapture> stored() const
    {
        const QJsonDocument document = QJsonDocument::fromJson(fileContents(record));
        if (!document.isObject())
            return std::nullopt;
        return BugCapture::fromJson(document.object());
    }

    // The review bar's window, while it is shown.
    QString barWindow() const
    {
        return test::findWindows({"--onlyvisible", "--name", "^Tollix review$"}).value(0);
    }

    // Where the title field lies in the open panel: the same panel over the
    // same library, laid out here.
    QRect titleInPanel() const
    {
        platform::UserDefaults defaults(host.homePath(QStringLiteral("layout.json")));
        AppSettings settings(defaults);
        const LibraryStore store(library);
        AppModel model(settings, store, {}, false);
        ModelNotchPort port(model);
        NotchUIState ui;
        NotchReviewView view(test::notchCollaborators(model, port), ui, platform::Clock::system(),
                             nullptr);
        view.setFixedSize(NotchPlacement::expandedSize.toSize());
        ui.setExpanded(true);
        view.show();
        QCoreApplication::processEvents();
        if (!view.editorView() || view.editorView()->bugID() != capture.id) {
            ADD_FAILURE() << "the panel does not show the capture";
            return {};
        }
        const PlainTextField *title = view.editorView()->titleField();
        return QRect(title->mapTo(&view, QPoint(0, 0)), title->size());
    }

    // The application's other shown windows (the capture bar hangs near the
    // top of the screen too).
    QList<QRect> otherWindows(const QString &bar) const
    {
        QList<QRect> found;
        const QStringList ids = test::findWindows(
            {"--onlyvisible", "--pid", QString::number(host.processId()), "--name", "."});
        for (const QString &id : ids) {
            if (id == bar)
                continue;
            if (const std::optional<QRect> geometry = test::windowGeometry(id))
                found.append(*geometry);
        }
        return found;
    }

    test::FakeAgentTools tools;
    // Made after the stand-in agent's shell, home and temporary folder are
    // in the environment, which the application inherits.
    test::OnDisplayHost host;
    QString library;
    Session session;
    BugCapture capture;
    QString record;

    void startApplication() { ASSERT_TRUE(host.start(QStringLiteral(TOLLIX_BINARY))); }
};

} // namespace

TEST_F(NotchReviewBarOnDisplay, TheAnalysedCapturesTitleIsEditedInTheOpenedBar)
{
    startApplication();
    ASSERT_TRUE(test::waitFor(
        [&] {
            const std::optional<BugCapture> now = stored();
            return now && (now->status.state() == BugStatus::State::analyzed ||
                           now->status.state() == BugStatus::State::failed);
        },
        240s))
        << "the analysis did not finish";
    ASSERT_EQ(stored()->status, BugStatus::analyzed());
    ASSERT_EQ(stored()->report->title, QStringLiteral("Coupon code is ignored at checkout"));

    // Collapsed, the bar hangs from the top edge, centred on the screen.
    const QStringList display = test::xdotoolOutput({"getdisplaygeometry"})
                                    .value_or(QString())
                                    .split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(display.size(), 2);
    const int screenWidth = display.first().toInt();
    const QSize collapsed = NotchPlacement::collapsedSize.toSize();
    const QSize expanded = NotchPlacement::expandedSize.toSize();
    QString bar;
    std::optional<QRect> frame;
    ASSERT_TRUE(test::waitFor(
        [&] {
            bar = barWindow();
            frame = bar.isEmpty() ? std::nullopt : test::windowGeometry(bar);
            return frame && frame->size() == collapsed;
        },
        60s))
        << "no review bar";
    EXPECT_EQ(frame->topLeft(), QPoint((screenWidth - collapsed.width()) / 2, 0));

    // The pointer entering it opens the panel, still hanging from the top.
    ASSERT_TRUE(test::xdotool({"mousemove", "--sync", QString::number(frame->center().x()),
                               QString::number(frame->center().y())}));
    ASSERT_TRUE(test::waitFor(
        [&] {
            frame = test::windowGeometry(bar);
            return frame && frame->size() == expanded;
        },
        30s))
        << "the bar did not open";
    EXPECT_EQ(frame->topLeft(), QPoint((screenWidth - expanded.width()) / 2, 0));

    // A click in the title takes the keyboard; the new title replaces the
    // agent's and Return confirms it. The click goes where no other window
    // of the application lies over the title.
    const QRect titleField = titleInPanel().translated(frame->topLeft());
    ASSERT_FALSE(titleField.isEmpty());
    const QList<QRect> others = otherWindows(bar);
    std::optional<QPoint> title;
    for (int x = titleField.right() - 8; x > titleField.left() && !title; x -= 8) {
        const QPoint point(x, titleField.center().y());
        if (std::none_of(others.begin(), others.end(),
                         [&](const QRect &other) { return other.contains(point); }))
            title = point;
    }
    ASSERT_TRUE(title) << "the title is covered";
    ASSERT_TRUE(test::xdotool({"mousemove", "--sync", QString::number(title->x()),
                               QString::number(title->y()), "click", "1"}));
    ASSERT_TRUE(test::waitFor([&] { return test::focusedWindow() == bar; }, 30s))
        << "the bar did not take the keyboard";
    ASSERT_TRUE(test::xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(test::xdotool({"type", "--delay", "20", "Discount lost on the order summary"}));
    ASSERT_TRUE(test::xdotool({"key", "Return"}));

    ASSERT_TRUE(test::waitFor(
        [&] {
            const std::optional<BugCapture> now = stored();
            return now && now->report &&
                   now->report->title == QStringLiteral("Discount lost on the order summary");
        },
        60s))
        << fileContents(record).toStdString();
    EXPECT_TRUE(stored()->reportEditedByUser);
    EXPECT_EQ(stored()->report->summary,
              QStringLiteral("The total stays the same after applying SAVE10."));
    // Confirming the field leaves the panel open under the pointer.
    EXPECT_EQ(test::windowGeometry(bar).value_or(QRect()).size(), expanded);
}
