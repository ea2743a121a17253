#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "support/LogCapture.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include "app/filing/FilingController.h"
#include "app/library/BugEditsController.h"
#include "app/marking/MarkingController.h"
#include "storage/KeychainStore.h"
#include "support/FilingFollower.h"
#include "support/HeldAnswers.h"

#include "ui/shell/QuitCoordinator.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace tollix;
using platform::LogLevel;

namespace {

class QuitCoordination : public test::ModelFixture
{
protected:
    QuitCoordinator &quit()
    {
        if (!m_quit) {
            m_quit = std::make_unique<QuitCoordinator>(
                model(), timers, [this](int status) { exits.append(status); });
            m_quit->modalShown = [this] { return modalChecksLeft-- > 0; };
            m_quit->closeModals = [] {};
        }
        return *m_quit;
    }

    // Records the display and marks a bug whose clip export waits for the
    // test.
    BugCapture markWithHeldExport()
    {
        capture.segmentOnStart = true;
        capture.holdExports = true;
        settings.setPostRollSeconds(1);
        startDisplayRecording();
        model().marking().markBug();
        return *model().library().bug(*model().marking().lastMarkedBugID());
    }

    // A capture of a project that files to GitHub, whose filing has
    // reached the held tracker.
    std::shared_ptr<test::Filing> fileIntoHeldTracker(test::HeldAnswers &tracker)
    {
        tracker.route("POST", "/repos/shop/web/issues",
                      test::FakeResponse::json(201, R"({"number":41,
                          "html_url":"https://github.com/shop/web/issues/41"})"));
        settings.setGithubAPIBase(tracker.server().baseUrl().toString());
        KeychainStore::save(QStringLiteral("ghp_token"), KeychainStore::Key::githubToken);
        Project project = makeProject(QStringLiteral("Shop"));
        project.issueRepository = QStringLiteral("shop/web");
        filedSession = writeSession(QStringLiteral("S"), clock.now(), project.id);
        filed = writeCapture(filedSession, 1, BugStatus::analyzed());
        model(false).library().setProjects({project});
        auto filing = test::follow(model().filing().fileIssue(filed.id));
        EXPECT_TRUE(tracker.server().waitForRequests(1));
        return filing;
    }

    QList<int> exits;
    int modalChecksLeft = 0;
    Session filedSession;
    BugCapture filed;

private:
    std::unique_ptr<QuitCoordinator> m_quit;
};

} // namespace

TEST_F(QuitCoordination, WhileIdleItWritesDeferredEditsAndExitsAtOnce)
{
    const Session session = writeSession(QStringLiteral("S"), clock.now());
    const BugCapture written = writeCapture(session, 1, BugStatus::analyzed());
    model(false);
    BugCapture edited = *model().library().bug(written.id);
    edited.comment = QStringLiteral("typed just before quitting");
    model().bugEdits().setBugFromBinding(edited);

    QSignalSpy dismiss(&quit(), &QuitCoordinator::dismissSheetsRequested);
    quit().requestQuit(QStringLiteral("test"));
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_EQ(dismiss.size(), 1);
    EXPECT_EQ(readCapture(written, session)->comment, QStringLiteral("typed just before quitting"));
}

TEST_F(QuitCoordination, WindowsCommitWhatTheyHoldBeforeTheLastWrites)
{
    const Session session = writeSession(QStringLiteral("S"), clock.now());
    const BugCapture written = writeCapture(session, 1, BugStatus::savedForLater());
    model(false);
    // A window that hands its note over only when asked, as the quick
    // window does; the edit's own save waits for a pause in typing.
    QObject::connect(&quit(), &QuitCoordinator::commitOpenEditsRequested, &quit(), [&] {
        BugCapture edited = *model().library().bug(written.id);
        edited.comment = QStringLiteral("typed in a panel");
        model().bugEdits().setBugFromBinding(edited);
    });
    quit().requestQuit(QStringLiteral("SIGTERM"));
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_EQ(readCapture(written, session)->comment, QStringLiteral("typed in a panel"));
}

TEST_F(QuitCoordination, AnIssueBeingFiledIsWaitedForAndRecorded)
{
    test::HeldAnswers tracker;
    const auto filing = fileIntoHeldTracker(tracker);
    quit().requestQuit(QStringLiteral("Quit Tollix"));
    pass(1);
    EXPECT_TRUE(exits.isEmpty()) << "the quit did not wait for the filing";
    tracker.release();
    ASSERT_TRUE(test::waitFor([&] {
        pass(0.2);
        return !exits.isEmpty();
    }));
    EXPECT_EQ(exits, QList<int>{0});
    ASSERT_TRUE(filing->done);
    ASSERT_TRUE(filing->link) << filing->error.toStdString();
    const auto onDisk = readCapture(filed, filedSession);
    ASSERT_TRUE(onDisk);
    ASSERT_EQ(onDisk->issues.size(), 1);
    EXPECT_EQ(onDisk->issues[0].url, QUrl("https://github.com/shop/web/issues/41"));
}

TEST_F(QuitCoordination, AFilingThatOutlastsTheBoundIsLoggedAndTheQuitGoesOn)
{
    test::LogCapture log;
    test::HeldAnswers tracker;
    const auto filing = fileIntoHeldTracker(tracker);
    quit().requestQuit(QStringLiteral("SIGTERM"));
    pass(89);
    EXPECT_TRUE(exits.isEmpty());
    pass(2);
    ASSERT_TRUE(test::waitFor([&] {
        pass(0.2);
        return !exits.isEmpty();
    }));
    EXPECT_TRUE(log.contains(LogLevel::Error, QStringLiteral("app"),
                             QStringLiteral("Quit went ahead while bug #1 was being filed")));
    tracker.release();
    ASSERT_TRUE(test::waitFor([&] { return filing->done; }));
}

TEST_F(QuitCoordination, OpenDialogsAreWaitedForAtMostFortyChecks)
{
    modalChecksLeft = 3;
    quit().requestQuit(QStringLiteral("test"));
    EXPECT_TRUE(exits.isEmpty());
    pass(0.2);
    EXPECT_EQ(exits, QList<int>{0});
}

TEST_F(QuitCoordination, ADialogThatStaysDelaysTheQuitByTwoSecondsAtMost)
{
    modalChecksLeft = 1000;
    quit().requestQuit(QStringLiteral("test"));
    pass(1.9);
    EXPECT_TRUE(exits.isEmpty());
    pass(0.3);
    EXPECT_EQ(exits, QList<int>{0});
}

TEST_F(QuitCoordination, ARecordingIsStoppedAndTheCaptureSavedBeforeTheExit)
{
    const BugCapture marked = markWithHeldExport();
    const Session session = *model().library().session(marked.sessionID);
    quit().requestQuit(QStringLiteral("SIGTERM"));
    // A second request while preparing changes nothing.
    quit().requestQuit(QStringLiteral("SIGINT"));
    pass(1.2);
    EXPECT_TRUE(exits.isEmpty());
    capture.finishExports();
    ASSERT_TRUE(test::waitFor([&] {
        pass(0.2);
        return !exits.isEmpty();
    }));
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_EQ(model().activeRecording().recordingState(), RecordingState::idle);
    const auto onDisk = readCapture(marked, session);
    ASSERT_TRUE(onDisk);
    // Saved, and handed on to analysis.
    EXPECT_NE(onDisk->status, BugStatus::saving());
    EXPECT_FALSE(onDisk->status.isFailed());
    EXPECT_TRUE(onDisk->clip);
}

TEST_F(QuitCoordination, ACaptureCutOffByTheBoundIsLoggedByNumberAndNotLeftSaving)
{
    test::LogCapture log;
    const BugCapture marked = markWithHeldExport();
    const Session session = *model().library().session(marked.sessionID);
    quit().requestQuit(QStringLiteral("SIGTERM"));
    pass(89);
    EXPECT_TRUE(exits.isEmpty());
    pass(2);
    ASSERT_TRUE(test::waitFor([&] {
        pass(0.2);
        return !exits.isEmpty();
    }));
    EXPECT_TRUE(log.contains(LogLevel::Error, QStringLiteral("capture"),
                             QStringLiteral("Quit went ahead without capture #1")));
    const auto onDisk = readCapture(marked, session);
    ASSERT_TRUE(onDisk);
    EXPECT_TRUE(onDisk->status.isFailed());
    // The export that finishes late finds the capture already settled.
    capture.finishExports();
    QCoreApplication::processEvents();
}
