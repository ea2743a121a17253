// A capture's files on their own, over a small stand-in for the rest of the
// model: the trim's clamping, where the files lie and removing them, what
// the file manager is shown, and filing in GitHub with the project's labels.

#include "app/library/BugFilesController.h"
#include "app/library/BugFilesHub.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/secrets/MemorySecretStore.h"
#include "storage/AppSettings.h"
#include "storage/KeychainStore.h"
#include "storage/LibraryStore.h"
#include "support/FakeHttpServer.h"
#include "support/FindByID.h"
#include "support/LibraryRecords.h"
#include "support/ManualClock.h"
#include "support/TaskResult.h"
#include "support/TemporaryLibrary.h"
#include "trackers/github/IssueTrackerError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

using namespace tollix;
using test::FakeHttpServer;
using test::FakeResponse;

namespace {

// The rest of the model as a capture's files see it: captures, sessions and
// projects in memory, and a record of what was stored and cleared.
class FakeBugFilesHub final : public BugFilesHub
{
public:
    std::optional<BugCapture> bug(const QUuid &id) const override { return test::withID(bugs, id); }
    std::optional<Session> session(const QUuid &id) const override
    {
        return test::withID(sessions, id);
    }
    std::optional<Project> projectForSession(const Session &session) const override
    {
        for (const Project &project : projects)
            if (session.projectID == project.id)
                return project;
        return std::nullopt;
    }
    void replaceBug(const BugCapture &capture) override
    {
        for (BugCapture &kept : bugs) {
            if (kept.id == capture.id) {
                kept = capture;
                ++replaced;
            }
        }
    }
    QList<InputEvent> events(const BugCapture &) override { return {}; }
    void clearProblem(FixableProblem::Key key) override { cleared.append(key); }

    QList<Session> sessions;
    QList<BugCapture> bugs;
    QList<Project> projects;
    int replaced = 0;
    QList<FixableProblem::Key> cleared;
};

class BugFilesControllerTest : public ::testing::Test
{
protected:
    BugFilesControllerTest()
    {
        session = test::writeSession(store, "files", clock.now());
        capture = test::writeCapture(store, session, 1, BugStatus::analyzed());
        hub.sessions = {session};
        hub.bugs = {capture};
        folder = *store.bugFolderPath(capture, session);
        KeychainStore::setSecretStore(secrets);
    }
    ~BugFilesControllerTest() override { KeychainStore::setSecretStore(nullptr); }

    static void touch(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    std::shared_ptr<platform::MemorySecretStore> secrets =
        std::make_shared<platform::MemorySecretStore>();
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::ManualClock clock;
    FakeBugFilesHub hub;
    QStringList revealed;
    BugFilesController files{hub, store, settings,
                             [this](const QString &path) { revealed.append(path); }};
    Session session;
    BugCapture capture;
    QString folder;
};

} // namespace

TEST_F(BugFilesControllerTest, TheTrimStaysInsideTheClipAndLastsHalfASecond)
{
    struct Case
    {
        const char *name;
        double start, end, keptStart, keptEnd;
    };
    const Case cases[] = {
        {"inside", 2, 7, 2, 7},
        {"before the start", -3, 0.2, 0, 0.5},
        {"past the end", 9.8, 20, 9.8, 10},
        {"reversed past the end", 12, 1, 10, 10},
        {"shorter than half a second", 4, 4.1, 4, 4.5},
        {"no start", std::nan(""), 4, 0, 4},
        {"no end", 3, std::nan(""), 3, 3.5},
    };
    capture.clip = ClipInfo{};
    capture.clip->durationSeconds = 10;
    hub.bugs = {capture};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        files.setTrim(capture.id, c.start, c.end);
        EXPECT_EQ(hub.bug(capture.id)->trimStart, c.keptStart);
        EXPECT_EQ(hub.bug(capture.id)->trimEnd, c.keptEnd);
    }

    // Without a clip, or for an unknown capture, nothing is stored.
    const int stored = hub.replaced;
    files.setTrim(QUuid::createUuid(), 1, 2);
    capture.clip.reset();
    capture.trimStart.reset();
    hub.bugs = {capture};
    files.setTrim(capture.id, 1, 2);
    EXPECT_EQ(hub.replaced, stored);
    EXPECT_FALSE(hub.bug(capture.id)->trimStart);
}

TEST_F(BugFilesControllerTest, FilesLieInTheCaptureFolderAndTheVoiceNoteCanGo)
{
    capture.voiceNoteFileName = "voice.m4a";
    capture.voiceTranscript = "it broke";
    capture.evidenceImageFileName = "evidence.jpg";
    hub.bugs = {capture};
    EXPECT_EQ(files.voiceNoteURL(capture), folder + "/voice.m4a");
    EXPECT_EQ(files.evidenceImageURL(capture), folder + "/evidence.jpg");
    EXPECT_FALSE(files.evidenceClipURL(capture)) << "no name, no place";

    touch(folder + "/voice.m4a");
    files.deleteVoiceNote(capture.id);
    EXPECT_FALSE(QFileInfo::exists(folder + "/voice.m4a"));
    EXPECT_FALSE(hub.bug(capture.id)->voiceNoteFileName);
    EXPECT_FALSE(hub.bug(capture.id)->voiceTranscript);

    // A capture whose session is gone has no files and keeps its note.
    hub.sessions.clear();
    capture.voiceNoteFileName = "voice.m4a";
    hub.bugs = {capture};
    EXPECT_FALSE(files.voiceNoteURL(capture));
    files.deleteVoiceNote(capture.id);
    EXPECT_EQ(hub.bug(capture.id)->voiceNoteFileName, "voice.m4a");
}

TEST_F(BugFilesControllerTest, RemovingAFileNeverReachesOutsideTheFolder)
{
    touch(folder + "/../sibling.txt");
    touch(folder + "/kept.txt");
    for (const QString name : {"../sibling.txt", "..", ".", "", "sub/kept.txt"})
        BugFilesController::removeFile(name, folder);
    BugFilesController::removeFile(std::nullopt, folder);
    EXPECT_TRUE(QFileInfo::exists(folder + "/../sibling.txt"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/kept.txt"));

    QDir(folder).mkpath("frames/inner");
    touch(folder + "/frames/inner/1.png");
    BugFilesController::removeFile(QStringLiteral("frames"), folder);
    BugFilesController::removeFile(QStringLiteral("kept.txt"), folder);
    EXPECT_FALSE(QFileInfo::exists(folder + "/frames"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/kept.txt"));
}

TEST_F(BugFilesControllerTest, RevealShowsTheClipElseTheFolder)
{
    files.revealInFinder(capture.id);
    capture.clip = ClipInfo{};
    capture.clip->fileName = "capture.mp4";
    hub.bugs = {capture};
    files.revealInFinder(capture.id);
    files.revealInFinder(QUuid::createUuid());
    hub.sessions.clear();
    files.revealInFinder(capture.id);
    EXPECT_EQ(revealed, (QStringList{folder, folder + "/capture.mp4"}));

    // Without a file manager nothing is shown and nothing fails.
    BugFilesController blind(hub, store, settings, nullptr);
    hub.sessions = {session};
    blind.revealInFinder(capture.id);
    EXPECT_EQ(revealed.size(), 2);
}

TEST_F(BugFilesControllerTest, AGitHubIssueTakesTheProjectsLabelsOverTheSettings)
{
    FakeHttpServer server;
    server.route("POST", "/repos/octo/widgets/issues",
                 FakeResponse::json(201, R"({"number":7,"html_url":
                     "https://github.com/octo/widgets/issues/7","title":"t"})"));
    KeychainStore::save(QStringLiteral("ghp_token"), KeychainStore::Key::githubToken);
    settings.setGithubAPIBase(server.baseUrl().toString());
    settings.setGithubLabels("from-settings");

    Project project = test::makeProject("Widgets", clock.now());
    project.issueRepository = "octo/widgets";
    project.issueLabels = " bug , ui ,,";
    hub.projects = {project};
    session.projectID = project.id;
    hub.sessions = {session};

    const IssueLink link = test::awaitTask(files.fileGitHubIssue(capture.id));
    EXPECT_EQ(link.identifier, "#7");
    ASSERT_EQ(hub.bug(capture.id)->issues.size(), 1);
    EXPECT_EQ(hub.bug(capture.id)->issues.first().identifier, "#7");
    EXPECT_EQ(hub.cleared, QList<FixableProblem::Key>{FixableProblem::Key::github});
    const QJsonObject sent = QJsonDocument::fromJson(server.requests().first().body).object();
    EXPECT_EQ(sent.value("labels").toArray(), (QJsonArray{"bug", "ui"}));

    const auto unknown = test::failureOf<IssueTrackerError>(files.fileGitHubIssue(QUuid()));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->description(), "Bug not found");
    EXPECT_EQ(server.requests().size(), 1);
}
