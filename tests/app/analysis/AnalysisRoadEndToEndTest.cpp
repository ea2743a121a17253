// The road from a saved capture to a filed issue with the real coding-agent
// provider (a stand-in agent tool answering a canned report), real clips cut
// with FFmpeg and the loopback fake trackers.
#include "FakeAgentTools.h"
#include "app/analysis/RegistryAnalysisProviders.h"
#include "app/filing/FilingController.h"
#include "app/library/CaptureLibrary.h"
#include "storage/KeychainStore.h"
#include "support/AnalysisRoadFixture.h"
#include "support/FakeHttpServer.h"
#include "support/FilingFollower.h"
#include "support/WaitFor.h"
#include "trackers/credentials/TrackerCredentialStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tollix;
using std::chrono::seconds;
using test::FakeHttpServer;
using test::FakeResponse;
using test::follow;
using test::RecordedRequest;

namespace {

// What the stand-in agent answers: a bug from 0:10 to 0:20 with a clip and a
// still, and two further problems of the same clip.
const QByteArray cannedReport = R"({"type":"result","subtype":"success","is_error":false,
  "result":"done","usage":{"input_tokens":900,"output_tokens":250},
  "structured_output":{
    "title":"Coupon code is ignored at checkout",
    "summary":"The total stays the same after applying SAVE10.",
    "outcome":"confirmed","confidence":0.9,"report_type":"bug",
    "bug_window":{"start":"0:10","end":"0:20"},"evidence":"both","screenshot_time":"0:15",
    "additional_items":[
      {"title":"Avatar image is missing in the header","summary":"Broken image icon.",
       "outcome":"confirmed","confidence":0.8,"bug_window":{"start":"0:30","end":"0:34"},
       "evidence":"both","screenshot_time":"0:32"},
      {"title":"Footer links point to the staging server","summary":"Links go to staging.",
       "outcome":"confirmed","confidence":0.7,"bug_window":{"start":"0:45","end":"0:50"},
       "evidence":"screenshot","screenshot_time":"0:48"}]}})";

double probedSeconds(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration",
                                            "-of", "default=noprint_wrappers=1:nokey=1", path});
    probe.waitForFinished(60'000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble();
}

struct stat statOf(const QString &path)
{
    struct stat info
    {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

QString uploadedName(const RecordedRequest &request)
{
    static const QRegularExpression name(QStringLiteral("filename=\"([^\"]+)\""));
    return name.match(QString::fromUtf8(request.body)).captured(1);
}

class AnalysisRoad : public test::AnalysisRoadFixture
{
protected:
    void SetUp() override
    {
        AnalysisRoadFixture::SetUp();
        const AgentCLI claude = tools.install("claude");
        tools.setVersion("claude", "2.0.14\n");
        tools.setSignIn("claude", R"({"loggedIn":true})");
        tools.setReply("claude", cannedReport);
        settings.setAiProviderID(QStringLiteral("agent"));
        settings.setAnalysisAgentID(QStringLiteral("claude"));
        settings.setAnalysisAgentPath(*claude.path);
        settings.setGithubAPIBase(github.baseUrl().toString());
        settings.setMaxFrames(6);

        project.issueRepository = QStringLiteral("shop/web");
        TrackerDefault target;
        target.containerID = QStringLiteral("7");
        target.containerKey = QStringLiteral("shop/web");
        project.trackerDefaults.insert(QStringLiteral("gitlab"), target);
        openRoad(registry);
    }

    // A saved capture whose clip is 60 s of FFmpeg's test picture.
    BugCapture savedCapture() { return AnalysisRoadFixture::savedCapture(60, 55); }

    QString folderOf(const BugCapture &capture) const
    {
        return *store->bugFolderPath(capture, session);
    }

    QList<BugCapture> splitItemsOf(const QUuid &parent) const
    {
        QList<BugCapture> items;
        for (const CaptureSummary &capture : road->library().bugs()) {
            if (capture.parentID == parent)
                items.append(capture.whole());
        }
        return items;
    }

    // Analyses the capture and waits until its evidence and both split items
    // (with theirs) are written.
    void analyse(const BugCapture &capture)
    {
        road->analysis().queueAnalysis(capture.id);
        ASSERT_TRUE(test::waitFor(
            [&] {
                const auto current = road->library().bug(capture.id);
                if (!current || current->status.state() == BugStatus::State::failed)
                    return true;
                const QList<BugCapture> items = splitItemsOf(capture.id);
                return current->evidenceImageFileName && items.size() == 2 &&
                       items[0].evidenceImageFileName && items[1].evidenceImageFileName;
            },
            seconds(240)));
        ASSERT_EQ(road->library().bug(capture.id)->status, BugStatus::analyzed());
    }

    test::FakeAgentTools tools;
    RegistryAnalysisProviders registry;
    FakeHttpServer github;
    FakeHttpServer gitlab;
};

} // namespace

TEST_F(AnalysisRoad, TheAgentsReportIsMergedCutAndSplit)
{
    const BugCapture capture = savedCapture();
    analyse(capture);

    const BugCapture analysed = *readCapture(capture, session);
    EXPECT_EQ(analysed.report->title, "Coupon code is ignored at checkout");
    EXPECT_EQ(analysed.trimStart, 6.0);
    EXPECT_EQ(analysed.trimEnd, 24.0);
    EXPECT_EQ(analysed.analysis->providerID, "agent");
    EXPECT_EQ(analysed.analysis->inputTokens, 900);
    EXPECT_GT(analysed.analysis->frameCount, 0);
    EXPECT_EQ(analysed.evidenceClipFileName, "evidence.mp4");
    EXPECT_EQ(analysed.evidenceImageFileName, "evidence.jpg");
    const QString folder = folderOf(capture);
    // 9 to 21 s, give or take the one-second key-frame interval.
    EXPECT_NEAR(probedSeconds(folder + "/evidence.mp4"), 12.0, 1.0);
    EXPECT_TRUE(QFile::exists(folder + "/evidence.jpg"));
    EXPECT_EQ(road->analysis().analysisAgentStatus(),
              AgentStatus::ok(road->library().bug(capture.id)->analysis->model + " answered."));

    const QList<BugCapture> items = splitItemsOf(capture.id);
    ASSERT_EQ(items.size(), 2);
    const struct stat parentClip = statOf(folder + "/capture.mp4");
    // The parent's recording has three names: its own and one per split item.
    EXPECT_EQ(parentClip.st_nlink, 3u);
    for (const BugCapture &item : items) {
        SCOPED_TRACE(item.number);
        const auto onDisk = readCapture(item, session);
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->parentID, capture.id);
        EXPECT_EQ(onDisk->status, BugStatus::analyzed());
        const struct stat clip = statOf(folderOf(item) + "/capture.mp4");
        EXPECT_EQ(clip.st_ino, parentClip.st_ino);
        EXPECT_EQ(clip.st_nlink, 3u);
        EXPECT_TRUE(QFile::exists(folderOf(item) + "/evidence.jpg"));
    }
    EXPECT_EQ(items[0].report->title, "Avatar image is missing in the header");
    EXPECT_EQ(items[0].trimStart, 26.0);
    EXPECT_EQ(items[0].evidenceClipFileName, "evidence.mp4");
    EXPECT_EQ(items[1].report->title, "Footer links point to the staging server");
    EXPECT_FALSE(items[1].evidenceClipFileName.has_value());
}

TEST_F(AnalysisRoad, TheAnalysedCaptureIsFiledIntoGitLabAndGitHub)
{
    GitLabCredentials credentials;
    credentials.host = gitlab.baseUrl().toString();
    credentials.token = QStringLiteral("glpat-roadtesttoken");
    TrackerCredentialStore().save(credentials);
    KeychainStore::save(QStringLiteral("ghp_RoadTestToken0123456789abcdef"),
                        KeychainStore::Key::githubToken);
    gitlab.route("POST", "/api/v4/projects/7/uploads", [](const RecordedRequest &request) {
        return FakeResponse::json(
            201, QStringLiteral(R"({"url":"/uploads/ab/%1"})").arg(uploadedName(request)).toUtf8());
    });
    gitlab.route("POST", "/api/v4/projects/7/issues",
                 FakeResponse::json(
                     201, R"({"iid":5,"web_url":"https://gitlab.test/shop/web/-/issues/5"})"));
    github.route("POST", "/repos/shop/web/issues",
                 FakeResponse::json(
                     201, R"({"number":8,"html_url":"https://github.com/shop/web/issues/8"})"));
    const BugCapture capture = savedCapture();
    analyse(capture);

    project.issueProvider = IssueProvider::gitlab;
    road->library().setProjects({project});
    const auto intoGitLab = follow(road->filing().fileIssue(capture.id));
    ASSERT_TRUE(test::waitFor([&] { return intoGitLab->done; }, seconds(60)));
    ASSERT_TRUE(intoGitLab->link) << intoGitLab->error.toStdString();

    QStringList uploads;
    QList<RecordedRequest> creates;
    for (const RecordedRequest &request : gitlab.requests()) {
        if (request.path().endsWith(u"/uploads"))
            uploads.append(uploadedName(request));
        else if (request.path().endsWith(u"/issues"))
            creates.append(request);
    }
    EXPECT_EQ(uploads, (QStringList{"evidence.jpg", "evidence.mp4"}));
    ASSERT_EQ(creates.size(), 1);
    const QJsonObject issue = QJsonDocument::fromJson(creates[0].body).object();
    EXPECT_EQ(issue.value("title").toString(), "Coupon code is ignored at checkout");
    const QString description = issue.value("description").toString();
    EXPECT_TRUE(description.contains(u"The total stays the same after applying SAVE10."));
    EXPECT_TRUE(description.contains(u"/uploads/ab/evidence.mp4"));
    EXPECT_EQ(readCapture(capture, session)->issues.value(0).url,
              QUrl("https://gitlab.test/shop/web/-/issues/5"));

    // A split item of a project that files into GitHub.
    project.issueProvider = IssueProvider::github;
    road->library().setProjects({project});
    const BugCapture item = splitItemsOf(capture.id).value(0);
    const auto intoGitHub = follow(road->filing().fileIssue(item.id));
    ASSERT_TRUE(test::waitFor([&] { return intoGitHub->done; }, seconds(60)));
    ASSERT_TRUE(intoGitHub->link) << intoGitHub->error.toStdString();
    ASSERT_EQ(github.requestCount(), 1);
    const QJsonObject filed = QJsonDocument::fromJson(github.requests()[0].body).object();
    EXPECT_EQ(filed.value("title").toString(), "Avatar image is missing in the header");
    EXPECT_TRUE(filed.value("body").toString().contains(u"Broken image icon."));
    const auto onDisk = readCapture(item, session);
    ASSERT_EQ(onDisk->issues.size(), 1);
    EXPECT_EQ(onDisk->issues[0].tracker, "github");
    EXPECT_EQ(onDisk->issues[0].identifier, "#8");
}
