#include "app/library/CaptureLibrary.h"
#include "support/FakeHttpServer.h"
#include "support/ModelFixture.h"
#include "support/TaskResult.h"
#include "support/WaitFor.h"

#include "app/library/BugFilesController.h"
#include "app/problems/ProblemsController.h"
#include "storage/KeychainStore.h"
#include "trackers/github/IssueTrackerError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tollix;
using test::FakeHttpServer;
using test::FakeResponse;

namespace {

class BugFiles : public test::ModelFixture
{
protected:
    // A session of the model with one capture written to disk.
    BugCapture storedCapture(bool withClip)
    {
        session = writeSession("Session", clock.now());
        model().library().setSessions({session});
        BugCapture capture = writeCapture(session, 1, BugStatus::analyzed(), withClip);
        model().library().setWholeBugs({capture});
        return capture;
    }

    Session session;
};

QString failureOf(QCoro::Task<QString> task)
{
    const auto error = test::failureOf<IssueTrackerError>(std::move(task));
    return error ? error->description() : QString();
}

} // namespace

TEST_F(BugFiles, TheTrimIsClampedToTheClip)
{
    struct Case
    {
        double start, end, keptStart, keptEnd;
    };
    const Case cases[] = {
        {-3, 0.2, 0, 0.5},
        {9.8, 20, 9.8, 10},
        {12, 1, 10, 10},
        {std::nan(""), 4, 0, 4},
    };
    BugCapture capture = storedCapture(true);
    capture.clip->durationSeconds = 10;
    model().library().updateBug(capture);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        model().bugFiles().setTrim(capture.id, c.start, c.end);
        const auto onDisk = readCapture(capture, session);
        EXPECT_EQ(onDisk->trimStart, c.keptStart);
        EXPECT_EQ(onDisk->trimEnd, c.keptEnd);
        EXPECT_EQ(model().library().bug(capture.id)->trimEnd, c.keptEnd);
    }

    // Without a clip nothing is stored or written.
    const BugCapture still = storedCapture(false);
    QFile::remove(*store->bugFolderPath(still, session) + "/bug.json");
    model().bugFiles().setTrim(still.id, 1, 2);
    EXPECT_FALSE(model().library().bug(still.id)->trimStart);
    EXPECT_FALSE(readCapture(still, session));
    // Nor for an unknown one.
    BugCapture unknown = still;
    unknown.id = QUuid::createUuid();
    model().library().updateBug(unknown);
    EXPECT_FALSE(readCapture(still, session));
}

TEST_F(BugFiles, FileLocationsNeedTheSessionAndTheName)
{
    BugCapture capture = storedCapture(false);
    const QString folder = *store->bugFolderPath(capture, session);
    capture.voiceNoteFileName = "voice.m4a";
    capture.voiceTranscript = "it broke";
    capture.evidenceClipFileName = "evidence.mp4";
    model().library().updateBug(capture);
    EXPECT_EQ(model().bugFiles().voiceNoteURL(capture), folder + "/voice.m4a");
    EXPECT_EQ(model().bugFiles().evidenceClipURL(capture), folder + "/evidence.mp4");
    EXPECT_FALSE(model().bugFiles().evidenceImageURL(capture));

    QFile voice(folder + "/voice.m4a");
    ASSERT_TRUE(voice.open(QIODevice::WriteOnly));
    voice.close();
    model().bugFiles().deleteVoiceNote(capture.id);
    EXPECT_FALSE(QFileInfo::exists(folder + "/voice.m4a"));
    EXPECT_FALSE(model().library().bug(capture.id)->voiceNoteFileName);
    EXPECT_FALSE(readCapture(capture, session)->voiceTranscript);

    // A stored name never reaches outside the capture's folder.
    QFile outside(folder + "/../keep.txt");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    BugFilesController::removeFile(QStringLiteral("../keep.txt"), folder);
    BugFilesController::removeFile(QStringLiteral(".."), folder);
    EXPECT_TRUE(QFileInfo::exists(folder + "/../keep.txt"));
    EXPECT_TRUE(QFileInfo::exists(folder));

    model().library().setSessions({});
    EXPECT_FALSE(model().bugFiles().evidenceClipURL(capture));
}

TEST_F(BugFiles, RevealShowsTheClipElseTheFolder)
{
    QStringList revealed;
    BugCapture capture = storedCapture(false);
    resetModel();
    AppModel::Services made = services();
    made.revealFile = [&revealed](const QString &path) { revealed.append(path); };
    AppModel m(settings, *store, made);
    m.library().setSessions({session});
    m.library().setWholeBugs({capture});
    const QString folder = *store->bugFolderPath(capture, session);

    m.bugFiles().revealInFinder(capture.id);
    capture.clip = ClipInfo{};
    capture.clip->fileName = "capture.mp4";
    m.library().updateBug(capture);
    m.bugFiles().revealInFinder(capture.id);
    m.bugFiles().revealInFinder(QUuid::createUuid());
    EXPECT_EQ(revealed, (QStringList{folder, folder + "/capture.mp4"}));
}

TEST_F(BugFiles, LabelsAreTrimmedPiecesOfTheText)
{
    struct Case
    {
        QString text;
        QStringList labels;
    };
    const Case cases[] = {
        {" bug , ui ,,", {"bug", "ui"}},
        {"", {}},
        {"\tone\t,two words", {"one", "two words"}},
        {" , ", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BugFilesController::issueLabels(c.text), c.labels) << c.text.toStdString();
}

TEST_F(BugFiles, AFiledIssueIsAddedToTheCaptureStillThere)
{
    FakeHttpServer server;
    server.route("POST", "/repos/octo/widgets/issues",
                 FakeResponse::json(201, R"({"number":7,"html_url":
                     "https://github.com/octo/widgets/issues/7","title":"t"})"));
    KeychainStore::save(QStringLiteral("ghp_token"), KeychainStore::Key::githubToken);
    settings.setGithubAPIBase(server.baseUrl().toString());
    settings.setGithubLabels(" bug , ui ,,");

    Project project = makeProject("Widgets");
    project.issueRepository = "octo/widgets";
    model().library().setProjects({project});
    const Session owned = writeSession("Session", clock.now(), project.id);
    model().library().setSessions({owned});
    struct Case
    {
        const char *name;
        bool deleteWhileFiling;
    };
    for (const Case c : {Case{"kept", false}, Case{"deleted meanwhile", true}}) {
        SCOPED_TRACE(c.name);
        const BugCapture capture = writeCapture(owned, 1, BugStatus::analyzed(), false);
        model().library().setWholeBugs({capture});
        model().fixableProblems().reportProblem(
            FixableProblem{FixableProblem::Key::github, "Filing failed", {}, {}, {}, {}}, false);
        auto filing = model().bugFiles().fileGitHubIssue(capture.id);
        if (c.deleteWhileFiling)
            model().library().setWholeBugs({});
        const IssueLink link = test::awaitTask(std::move(filing));
        EXPECT_EQ(link.identifier, "#7");
        EXPECT_FALSE(model().fixableProblems().problems().contains(FixableProblem::Key::github));
        const auto onDisk = readCapture(capture, owned);
        if (c.deleteWhileFiling) {
            EXPECT_TRUE(onDisk->issues.isEmpty());
        } else {
            ASSERT_EQ(onDisk->issues.size(), 1);
            EXPECT_EQ(onDisk->issues.first().identifier, "#7");
        }
    }
    const QJsonObject sent = QJsonDocument::fromJson(server.requests().first().body).object();
    EXPECT_EQ(sent.value("labels").toArray(), (QJsonArray{"bug", "ui"}));
}

TEST_F(BugFiles, ABundleIsWrittenForAKnownCaptureOnly)
{
    const BugCapture capture = storedCapture(false);
    const QString destination = library.root() + "/exports";
    QDir().mkpath(destination);
    const QString bundle =
        test::awaitTask(model().bugFiles().exportBugBundle(capture.id, destination));
    EXPECT_TRUE(QFileInfo::exists(bundle + "/bug.json"));
    EXPECT_TRUE(bundle.startsWith(destination + "/Tollix-bug-1-"));

    EXPECT_EQ(failureOf(model().bugFiles().exportBugBundle(QUuid::createUuid(), destination)),
              "Bug not found");
    model().library().setSessions({});
    EXPECT_EQ(failureOf(model().bugFiles().exportBugBundle(capture.id, destination)),
              "Bug not found");
}
