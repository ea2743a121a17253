// A capture's files over a library in a temporary folder: the trim's
// clamping, where the files lie and removing them, what the file manager is
// shown, and filing in GitHub with the project's labels.

#include "app/library/BugFilesController.h"
#include "app/library/CaptureEventsController.h"
#include "platform/secrets/MemorySecretStore.h"
#include "storage/KeychainStore.h"
#include "support/AppFakes.h"
#include "support/FakeHttpServer.h"
#include "support/LibraryAlone.h"
#include "support/LibraryRecords.h"
#include "support/TaskResult.h"
#include "trackers/github/IssueTrackerError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace tollix;
using test::FakeHttpServer;
using test::FakeResponse;

namespace {

class BugFilesControllerTest : public ::testing::Test, protected test::LibraryAlone
{
protected:
    BugFilesControllerTest()
    {
        session = test::writeSession(store, "files", clock.now());
        capture = test::writeCapture(store, session, 1, BugStatus::analyzed());
        library.setSessions({session});
        library.setWholeBugs({capture});
        folder = *store.bugFolderPath(capture, session);
        KeychainStore::setSecretStore(secrets);
    }
    ~BugFilesControllerTest() override { KeychainStore::setSecretStore(nullptr); }

    static void touch(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The capture as the library holds it, and as its bug.json holds it.
    BugCapture stored() const { return *library.bug(capture.id); }
    BugCapture written() const { return *test::readCapture(store, capture, session); }

    std::shared_ptr<platform::MemorySecretStore> secrets =
        std::make_shared<platform::MemorySecretStore>();
    CaptureEventsController events{library, store};
    QStringList revealed;
    BugFilesController files{library,  problems,
                             events,   store,
                             settings, [this](const QString &path) { revealed.append(path); }};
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
    library.setWholeBugs({capture});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        files.setTrim(capture.id, c.start, c.end);
        EXPECT_EQ(stored().trimStart, c.keptStart);
        EXPECT_EQ(stored().trimEnd, c.keptEnd);
        EXPECT_EQ(written().trimStart, c.keptStart);
        EXPECT_EQ(written().trimEnd, c.keptEnd);
    }

    // Without a clip, or for an unknown capture, nothing is stored.
    capture.clip.reset();
    capture.trimStart.reset();
    library.setWholeBugs({capture});
    QSignalSpy changes(&library, &CaptureLibrary::bugsChanged);
    files.setTrim(QUuid::createUuid(), 1, 2);
    files.setTrim(capture.id, 1, 2);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(stored().trimStart);
}

TEST_F(BugFilesControllerTest, FilesLieInTheCaptureFolderAndTheVoiceNoteCanGo)
{
    capture.voiceNoteFileName = "voice.m4a";
    capture.voiceTranscript = "it broke";
    capture.evidenceImageFileName = "evidence.jpg";
    library.setWholeBugs({capture});
    EXPECT_EQ(files.voiceNoteURL(capture), folder + "/voice.m4a");
    EXPECT_EQ(files.evidenceImageURL(capture), folder + "/evidence.jpg");
    EXPECT_FALSE(files.evidenceClipURL(capture)) << "no name, no place";

    touch(folder + "/voice.m4a");
    files.deleteVoiceNote(capture.id);
    EXPECT_FALSE(QFileInfo::exists(folder + "/voice.m4a"));
    EXPECT_FALSE(stored().voiceNoteFileName);
    EXPECT_FALSE(stored().voiceTranscript);
    EXPECT_FALSE(written().voiceNoteFileName);
    EXPECT_FALSE(written().voiceTranscript);

    // A capture whose session is gone has no files and keeps its note.
    library.setSessions({});
    capture.voiceNoteFileName = "voice.m4a";
    library.setWholeBugs({capture});
    EXPECT_FALSE(files.voiceNoteURL(capture));
    files.deleteVoiceNote(capture.id);
    EXPECT_EQ(stored().voiceNoteFileName, "voice.m4a");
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
    library.setWholeBugs({capture});
    files.revealInFinder(capture.id);
    files.revealInFinder(QUuid::createUuid());
    library.setSessions({});
    files.revealInFinder(capture.id);
    EXPECT_EQ(revealed, (QStringList{folder, folder + "/capture.mp4"}));

    // Without a file manager nothing is shown and nothing fails.
    BugFilesController blind(library, problems, events, store, settings, nullptr);
    library.setSessions({session});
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
    library.setProjects({test::makeProject("First", clock.now()), project});
    session.projectID = project.id;
    library.setSessions({session});
    // The problem of an earlier failed filing goes with this one; another stays.
    for (const FixableProblem::Key key : {FixableProblem::Key::github, FixableProblem::Key::fix}) {
        FixableProblem earlier;
        earlier.key = key;
        earlier.title = QStringLiteral("Not done");
        problems.reportProblem(earlier, false);
    }

    const IssueLink link = test::awaitTask(files.fileGitHubIssue(capture.id));
    EXPECT_EQ(link.identifier, "#7");
    ASSERT_EQ(stored().issues.size(), 1);
    EXPECT_EQ(stored().issues.first().identifier, "#7");
    ASSERT_EQ(written().issues.size(), 1);
    EXPECT_EQ(problems.problems().keys(), QList<FixableProblem::Key>{FixableProblem::Key::fix});
    const QJsonObject sent = QJsonDocument::fromJson(server.requests().first().body).object();
    EXPECT_EQ(sent.value("labels").toArray(), (QJsonArray{"bug", "ui"}));

    const auto unknown = test::failureOf<IssueTrackerError>(files.fileGitHubIssue(QUuid()));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->description(), "Bug not found");
    EXPECT_EQ(server.requests().size(), 1);
}
