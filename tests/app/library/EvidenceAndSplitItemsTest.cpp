#include "app/analysis/AnalysisRunController.h"
#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "platform/media/VideoFileInfo.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tollix;
using std::chrono::seconds;

namespace {

// A 60-second clip, small and with a key frame every second, made once.
QString sourceClip()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString made = folder.filePath(QStringLiteral("clip.mp4"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                      "testsrc=size=160x90:rate=5:duration=60", "-c:v", "libx264", "-preset",
                      "ultrafast", "-g", "5", "-pix_fmt", "yuv420p", made});
        ffmpeg.waitForFinished(120'000);
        return made;
    }();
    return path;
}

bool runToEnd(QCoro::Task<void> task)
{
    bool done = false;
    auto finished = [](QCoro::Task<void> running, bool &flag) -> QCoro::Task<void> {
        co_await running;
        flag = true;
    }(std::move(task), done);
    return test::waitFor([&done] { return done; }, seconds(120));
}

qint64 linkCount(const QString &path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return qint64(info.st_nlink);
}

class EvidenceAndSplitItems : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(sourceClip()));
        session =
            writeSession(QStringLiteral("S"), QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
        model().library().setSessions({session});
    }

    // A capture of session with the real clip in its folder and a report.
    BugCapture parentCapture(qint64 number, const BugReport &report)
    {
        BugCapture capture = addCapture(session, number);
        ClipInfo clip;
        clip.fileName = QStringLiteral("capture.mp4");
        clip.durationSeconds = 60;
        clip.markOffset = 50;
        clip.startDate = capture.createdAt;
        capture.clip = clip;
        capture.report = report;
        store->bugFolder(capture, session);
        EXPECT_TRUE(QFile::copy(sourceClip(), folderOf(capture) + "/capture.mp4"));
        model().library().updateBug(capture);
        return capture;
    }

    QString folderOf(const BugCapture &capture) const
    {
        return *store->bugFolderPath(capture, session);
    }

    static BugReport reportWith(const QString &title, EvidenceChoice evidence, const char *start,
                                const char *end, const char *screenshot = "")
    {
        BugReport report;
        report.title = title;
        report.evidence = evidence;
        if (start)
            report.bugWindow = BugWindow{QString::fromUtf8(start), QString::fromUtf8(end)};
        report.screenshotTime = QString::fromUtf8(screenshot);
        return report;
    }

    static double durationOf(const QString &path)
    {
        return platform::VideoFileInfo::read(path).duration.seconds();
    }

    QList<BugCapture> splitItemsOf(const QUuid &parent)
    {
        QList<BugCapture> items;
        for (const CaptureSummary &capture : model().library().bugs()) {
            if (capture.parentID == parent)
                items.append(capture.whole());
        }
        return items;
    }

    Session session;
};

} // namespace

TEST_F(EvidenceAndSplitItems, EvidenceFollowsTheReportsChoice)
{
    struct Case
    {
        const char *name;
        EvidenceChoice choice;
        const char *start;
        const char *end;
        const char *screenshot;
        // What an earlier run left, and what this one should leave.
        bool oldClip;
        bool oldImage;
        std::optional<double> clipSeconds;
        bool image;
    };
    using E = EvidenceChoice;
    const Case cases[] = {
        {"both", E::both, "0:10", "0:20", "0:15", false, false, 12.0, true},
        {"video drops an old still", E::video, "0:10", "0:20", "", false, true, 12.0, false},
        {"screenshot drops an old clip", E::screenshot, "0:10", "0:20", "", true, false,
         std::nullopt, true},
        {"window of the whole clip", E::both, "0:00", "0:59", "", false, false, std::nullopt, true},
        {"one moment", E::video, "0:30", "0:30", "", false, false, 2.0, false},
        {"no window, past the end", E::both, nullptr, nullptr, "9:00", false, false, std::nullopt,
         true},
    };
    qint64 number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BugCapture capture =
            parentCapture(++number, reportWith(QStringLiteral("Menu overlaps"), c.choice, c.start,
                                               c.end, c.screenshot));
        const QString folder = folderOf(capture);
        if (c.oldClip) {
            EXPECT_TRUE(QFile(folder + "/old.mp4").open(QIODevice::WriteOnly));
            capture.evidenceClipFileName = QStringLiteral("old.mp4");
        }
        if (c.oldImage) {
            EXPECT_TRUE(QFile(folder + "/evidence.jpg").open(QIODevice::WriteOnly));
            capture.evidenceImageFileName = QStringLiteral("evidence.jpg");
        }
        model().library().updateBug(capture);

        ASSERT_TRUE(runToEnd(model().analysisRuns().makeEvidence(capture.id)));

        const BugCapture after = *readCapture(capture, session);
        if (c.clipSeconds) {
            EXPECT_EQ(after.evidenceClipFileName, "evidence.mp4");
            // Stream copy starts at a key frame: one GOP (1 s) of slack.
            EXPECT_NEAR(durationOf(folder + "/evidence.mp4"), *c.clipSeconds, 1.0);
        } else {
            EXPECT_FALSE(after.evidenceClipFileName.has_value());
            EXPECT_FALSE(QFile::exists(folder + "/evidence.mp4"));
        }
        EXPECT_EQ(after.evidenceImageFileName.has_value(), c.image);
        EXPECT_EQ(QFile::exists(folder + "/evidence.jpg"), c.image);
        if (c.image) {
            EXPECT_EQ(QImage(folder + "/evidence.jpg").size(), QSize(160, 90));
        }
        EXPECT_FALSE(QFile::exists(folder + "/old.mp4"));
    }
}

TEST_F(EvidenceAndSplitItems, TheAutomaticTrimWidensTheBugWindow)
{
    struct Case
    {
        const char *start;
        const char *end;
        std::optional<double> trimStart;
        std::optional<double> trimEnd;
    };
    const Case cases[] = {
        {"0:10", "0:20", 6.0, 24.0},
        {"0:01", "0:03", 0.0, 7.0},
        {"0:02", "0:57", std::nullopt, std::nullopt},
        {"0:20", "0:10", std::nullopt, std::nullopt},
        {"0:1O", "0:20", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + "-" + c.end);
        BugCapture capture = addCapture(session, 1);
        ClipInfo clip;
        clip.durationSeconds = 60;
        capture.clip = clip;
        capture.report = reportWith(QStringLiteral("T"), EvidenceChoice::video, c.start, c.end);
        model().library().updateBug(capture);
        model().analysisRuns().trimToBugWindow(capture.id);
        EXPECT_EQ(model().library().bug(capture.id)->trimStart, c.trimStart);
        EXPECT_EQ(model().library().bug(capture.id)->trimEnd, c.trimEnd);

        // A trim already set stays.
        capture.trimStart = 1.0;
        capture.trimEnd = 2.0;
        model().library().updateBug(capture);
        model().analysisRuns().trimToBugWindow(capture.id);
        EXPECT_EQ(model().library().bug(capture.id)->trimStart, 1.0);
        model().library().setWholeBugs({});
    }
}

TEST_F(EvidenceAndSplitItems, FurtherProblemsBecomeCapturesSharingTheRecording)
{
    test::LogCapture log;
    addCapture(session, 1);
    addCapture(session, 2);
    BugReport parentReport = reportWith(QStringLiteral("Checkout total ignores coupon"),
                                        EvidenceChoice::video, "0:40", "0:45");
    const BugCapture parent = parentCapture(4, parentReport);
    InputEvent click;
    click.id = QUuid::createUuid();
    click.kind = InputEventKind::click;
    click.time = 12;
    store->saveEvents({click}, parent, session);

    QList<BugReport> items;
    items.append(reportWith(QStringLiteral("Checkout total ignores the coupon"),
                            EvidenceChoice::video, "0:01", "0:02")); // the parent's problem
    items.append(reportWith(QStringLiteral("Avatar image missing in header"), EvidenceChoice::both,
                            "0:10", "0:20"));
    items.append(reportWith(QStringLiteral("Header avatar image missing"), EvidenceChoice::both,
                            "0:10", "0:20")); // the one before again
    BugReport nested = reportWith(QStringLiteral("Footer links point to staging server"),
                                  EvidenceChoice::screenshot, "0:30", "0:35", "0:33");
    nested.additionalItems = QList<BugReport>{
        reportWith(QStringLiteral("Nested"), EvidenceChoice::video, "0:01", "0:05")};
    items.append(nested);
    items.append(reportWith(QStringLiteral("Search box loses focus while typing"),
                            EvidenceChoice::video, nullptr, nullptr));
    items.append(reportWith(QStringLiteral("Sixth item never looked at"), EvidenceChoice::video,
                            nullptr, nullptr));

    ASSERT_TRUE(runToEnd(model().analysisRuns().fanOutAdditionalItems(parent.id, items)));

    const QList<BugCapture> made = splitItemsOf(parent.id);
    ASSERT_EQ(made.size(), 3);
    const QString parentClip = folderOf(parent) + "/capture.mp4";
    const QStringList titles = {"Avatar image missing in header",
                                "Footer links point to staging server",
                                "Search box loses focus while typing"};
    for (qsizetype index = 0; index < made.size(); ++index) {
        SCOPED_TRACE(index);
        const BugCapture &item = made[index];
        EXPECT_EQ(item.number, 5 + index);
        EXPECT_EQ(item.folderName,
                  QStringLiteral("bug-%1_%2")
                      .arg(item.number, 2, 10, QLatin1Char('0'))
                      .arg(item.id.toString(QUuid::WithoutBraces).toUpper().left(8)));
        EXPECT_EQ(item.report->title, titles[index]);
        EXPECT_FALSE(item.report->additionalItems.has_value());
        EXPECT_EQ(item.status, BugStatus::analyzed());
        EXPECT_EQ(item.createdAt, parent.createdAt);
        EXPECT_EQ(item.eventCount, 1);
        EXPECT_FALSE(item.action.has_value());
        const QString clip = folderOf(item) + "/capture.mp4";
        struct stat own
        {
        }, shared{};
        ASSERT_EQ(::stat(QFile::encodeName(clip).constData(), &own), 0);
        ASSERT_EQ(::stat(QFile::encodeName(parentClip).constData(), &shared), 0);
        EXPECT_EQ(own.st_ino, shared.st_ino);
        EXPECT_EQ(store->loadEvents(item, session).size(), 1);
        const auto onDisk = readCapture(item, session);
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->parentID, parent.id);
    }
    EXPECT_EQ(linkCount(parentClip), 4);
    // Each item is trimmed to its own window and has its own evidence.
    EXPECT_EQ(made[0].trimStart, 6.0);
    EXPECT_EQ(made[0].evidenceClipFileName, "evidence.mp4");
    EXPECT_EQ(made[0].evidenceImageFileName, "evidence.jpg");
    EXPECT_FALSE(made[1].evidenceClipFileName.has_value());
    EXPECT_EQ(made[1].evidenceImageFileName, "evidence.jpg");
    EXPECT_FALSE(made[2].trimStart.has_value());
    EXPECT_TRUE(log.contains(
        platform::LogLevel::Info, QStringLiteral("ai"),
        QStringLiteral("Skipped extra item from clip #4: '<private>' duplicates '<private>'")));
}

TEST_F(EvidenceAndSplitItems, ReanalysisKeepsSplitItemsSomebodyWorkedOn)
{
    test::LogCapture log;
    const BugCapture parent =
        parentCapture(1, reportWith(QStringLiteral("Checkout total ignores coupon"),
                                    EvidenceChoice::video, "0:40", "0:45"));
    const QList<BugReport> first = {
        reportWith(QStringLiteral("Avatar image missing in header"), EvidenceChoice::video, nullptr,
                   nullptr),
        reportWith(QStringLiteral("Footer links point to staging server"), EvidenceChoice::video,
                   nullptr, nullptr),
        reportWith(QStringLiteral("Search box loses focus while typing"), EvidenceChoice::video,
                   nullptr, nullptr),
        reportWith(QStringLiteral("Dark mode toggle does nothing"), EvidenceChoice::video, nullptr,
                   nullptr),
    };
    ASSERT_TRUE(runToEnd(model().analysisRuns().fanOutAdditionalItems(parent.id, first)));
    QList<BugCapture> made = splitItemsOf(parent.id);
    ASSERT_EQ(made.size(), 4);
    made[0].reportEditedByUser = true;
    HandoffInfo claim;
    claim.state = HandoffInfo::State::claimed;
    made[1].handoff = claim;
    made[2].issues = {IssueLink::create(QStringLiteral("gitlab"), QStringLiteral("#3"),
                                        QUrl(QStringLiteral("https://gitlab.com/g/p/-/issues/3")))};
    for (int index = 0; index < 3; ++index)
        model().library().updateBug(made[index]);

    // The new report names the first item again and one new problem.
    const QList<BugReport> second = {
        reportWith(QStringLiteral("Header avatar image missing"), EvidenceChoice::video, nullptr,
                   nullptr),
        reportWith(QStringLiteral("Price filter resets after paging"), EvidenceChoice::video,
                   nullptr, nullptr),
    };
    ASSERT_TRUE(runToEnd(model().analysisRuns().fanOutAdditionalItems(parent.id, second)));

    const QList<BugCapture> after = splitItemsOf(parent.id);
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(after[0].id, made[0].id);
    EXPECT_EQ(after[1].id, made[1].id);
    EXPECT_EQ(after[2].id, made[2].id);
    EXPECT_EQ(after[3].report->title, "Price filter resets after paging");
    EXPECT_FALSE(model().library().bug(made[3].id).has_value());
    EXPECT_FALSE(QDir(folderOf(made[3])).exists());
    EXPECT_EQ(after[3].number, 5);
    for (const qint64 number : {2, 3, 4})
        EXPECT_TRUE(log.contains(
            platform::LogLevel::Info, QStringLiteral("ai"),
            QStringLiteral("Kept edited/claimed split item #%1 across re-analysis").arg(number)));
}

TEST_F(EvidenceAndSplitItems, ASplitItemThatCannotBeWrittenIsReported)
{
    const BugCapture parent =
        parentCapture(1, reportWith(QStringLiteral("Checkout total ignores coupon"),
                                    EvidenceChoice::video, nullptr, nullptr));
    const QList<BugReport> items = {reportWith(QStringLiteral("Avatar image missing in header"),
                                               EvidenceChoice::video, nullptr, nullptr)};
    {
        // Room for the empty events.json, not for bug.json.
        const test::FileSizeLimit full(64);
        ASSERT_TRUE(runToEnd(model().analysisRuns().fanOutAdditionalItems(parent.id, items)));
    }
    ASSERT_EQ(splitItemsOf(parent.id).size(), 1);
    ASSERT_TRUE(model().fixableProblems().problems().contains(FixableProblem::Key::library));
    EXPECT_EQ(model().fixableProblems().problems().value(FixableProblem::Key::library).title,
              "Tollix can't write to its library");
}

TEST_F(EvidenceAndSplitItems, APrunedParentWithoutAClipMakesNothing)
{
    test::LogCapture log;
    BugCapture parent = addCapture(session, 1);
    parent.report = reportWith(QStringLiteral("T"), EvidenceChoice::video, nullptr, nullptr);
    model().library().updateBug(parent);
    ASSERT_TRUE(runToEnd(model().analysisRuns().fanOutAdditionalItems(
        parent.id,
        {reportWith(QStringLiteral("Other"), EvidenceChoice::video, nullptr, nullptr)})));
    EXPECT_TRUE(splitItemsOf(parent.id).isEmpty());
    for (const platform::LogEntry &entry : log.entries())
        EXPECT_NE(entry.category, "ai") << entry.message.toStdString();
}
