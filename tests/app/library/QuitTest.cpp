#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include "app/library/BugEditsController.h"
#include "app/marking/MarkingController.h"
#include "capture/RecorderError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

const QString gaveUp = QStringLiteral("Recording was not saved (app quit during capture)");

class Quitting : public test::ModelFixture
{
protected:
    Session activeSession()
    {
        return *model().library().session(*model().activeRecording().activeSessionID());
    }

    // Starts a recording with footage around now and marks once; the
    // capture's export is held until the test finishes it.
    QUuid markWithHeldExport()
    {
        settings.setPostRollSeconds(1);
        settings.setAutoAnalyze(false);
        capture.holdExports = true;
        AppModel &m = model();
        startDisplayRecording();
        capture.last->addSegment(clock.hostTime() - 10, clock.hostTime() + 2);
        m.marking().markBug();
        const QUuid id = *m.marking().lastMarkedBugID();
        pass(1.2);
        EXPECT_EQ(m.marking().pendingCaptureCount(), 1);
        return id;
    }

    // Lets time pass in poll-sized steps until the task ends or seconds pass.
    bool passUntilReady(QCoro::Task<void> &task, double seconds)
    {
        for (double passed = 0; passed < seconds && !task.isReady(); passed += 0.1)
            pass(0.1);
        return task.isReady();
    }
};

} // namespace

TEST_F(Quitting, AnIdleModelIsReadyAtOnce)
{
    AppModel &m = model();
    auto quit = m.prepareForQuit();
    EXPECT_TRUE(quit.isReady());
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);
}

TEST_F(Quitting, ARunningRecordingStopsAndItsCaptureFinishesSaving)
{
    AppModel &m = model();
    const QUuid id = markWithHeldExport();
    const Session session = activeSession();

    auto quit = m.prepareForQuit();
    pass(2.0);
    EXPECT_FALSE(quit.isReady());
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::stopping);
    EXPECT_FALSE(capture.last->running);

    capture.finishExports();
    ASSERT_TRUE(passUntilReady(quit, 5.0));
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);
    EXPECT_EQ(m.marking().pendingCaptureCount(), 0);
    EXPECT_EQ(m.library().bug(id)->status, BugStatus::queued());
    EXPECT_EQ(readCapture(*m.library().bug(id), session)->status, BugStatus::queued());
    EXPECT_TRUE(m.library().session(session.id)->endedAt);
}

TEST_F(Quitting, AStuckExportEndsTheWaitAtTheLimitAndStaysFailed)
{
    // However the export ends after the quit stopped waiting, the capture
    // stays failed.
    struct Case
    {
        const char *name;
        std::optional<RecorderError> lateError;
    };
    const Case cases[] = {{"a clip that arrives late", std::nullopt},
                          {"an export that fails late", RecorderError::exportFailed("late")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        capture.exportError.reset();
        AppModel &m = model();
        const QUuid id = markWithHeldExport();
        const Session session = activeSession();

        auto quit = m.prepareForQuit();
        pass(AppModel::quitWaitLimit - 1);
        EXPECT_FALSE(quit.isReady());
        EXPECT_EQ(readCapture(*m.library().bug(id), session)->status, BugStatus::saving());

        ASSERT_TRUE(passUntilReady(quit, 2.0));
        EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);
        // Nothing is left "saving" on disk for the next start to find.
        EXPECT_EQ(readCapture(*m.library().bug(id), session)->status, BugStatus::failed(gaveUp));

        capture.exportError = c.lateError;
        capture.finishExports();
        ASSERT_TRUE(test::waitFor([&] {
            pass(0.1);
            return m.marking().pendingCaptureCount() == 0;
        }));
        EXPECT_EQ(m.library().bug(id)->status, BugStatus::failed(gaveUp));
        EXPECT_FALSE(m.library().bug(id)->clip);
        EXPECT_EQ(readCapture(*m.library().bug(id), session)->status, BugStatus::failed(gaveUp));
    }
    capture.exportError.reset();
}

TEST_F(Quitting, AStartingOrStoppingStateIsWaitedForWithoutAStop)
{
    struct Case
    {
        const char *name;
        RecordingState state;
        bool becomesIdle;
    };
    const Case cases[] = {
        {"starting, then idle", RecordingState::starting, true},
        {"stopping, then idle", RecordingState::stopping, true},
        {"starting for good", RecordingState::starting, false},
        {"stopping for good", RecordingState::stopping, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        AppModel &m = model();
        m.activeRecording().setRecordingState(c.state);
        auto quit = m.prepareForQuit();
        pass(5.0);
        EXPECT_FALSE(quit.isReady());
        EXPECT_EQ(m.activeRecording().recordingState(), c.state);
        if (c.becomesIdle) {
            m.activeRecording().setRecordingState(RecordingState::idle);
            EXPECT_TRUE(passUntilReady(quit, 0.3));
        } else {
            pass(AppModel::quitWaitLimit - 5.0 - 1.0);
            EXPECT_FALSE(quit.isReady());
            EXPECT_TRUE(passUntilReady(quit, 1.3));
            EXPECT_EQ(m.activeRecording().recordingState(), c.state);
        }
        m.activeRecording().setRecordingState(RecordingState::idle);
    }
}

TEST_F(Quitting, TheFlushWritesWaitingEditsOnceAndNeverADeletedCapture)
{
    AppModel &m = model();
    const Session session = writeSession("Session", clock.now());
    m.library().setSessions({session});
    const BugCapture edited = addCapture(session, 1);
    const BugCapture deleted = addCapture(session, 2);
    m.library().saveBug(edited);
    m.library().saveBug(deleted);
    const QString editedFile = *store->bugFolderPath(edited, session) + "/bug.json";
    const QString deletedFolder = *store->bugFolderPath(deleted, session);

    for (const BugCapture &original : {edited, deleted}) {
        BugCapture change = original;
        change.comment = QStringLiteral("typed just before quitting");
        m.bugEdits().bugBinding(original.id)->set(change);
    }
    pass(0.3);
    ASSERT_TRUE(m.bugEdits().hasPendingSave(edited.id));
    EXPECT_TRUE(readCapture(edited, session)->comment.isEmpty());
    m.library().deleteBug(deleted.id);
    ASSERT_FALSE(QFileInfo::exists(deletedFolder));

    auto quit = m.prepareForQuit();
    ASSERT_TRUE(quit.isReady());
    EXPECT_EQ(readCapture(edited, session)->comment, "typed just before quitting");
    EXPECT_FALSE(m.bugEdits().hasPendingSave(edited.id));
    EXPECT_FALSE(QFileInfo::exists(deletedFolder));

    // The cancelled save never writes a second time.
    ASSERT_TRUE(QFile::remove(editedFile));
    pass(2.0);
    EXPECT_FALSE(QFileInfo::exists(editedFile));
    EXPECT_FALSE(QFileInfo::exists(deletedFolder));
}
