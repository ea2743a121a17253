// The repairs after an abrupt end on their own, over a small stand-in for
// the rest of the model: open sessions close, interrupted analyses are queued
// again or fail, and captures left saving get their clips from the buffer.

#include "app/library/RecoveryController.h"
#include "app/library/RecoveryHub.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/FindByID.h"
#include "support/LibraryRecords.h"
#include "support/RecordingFakes.h"
#include "support/TemporaryLibrary.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class FakeRecoveryHub final : public RecoveryHub
{
public:
    const QList<Session> &sessions() const override { return sessionList; }
    void setSessions(const QList<Session> &sessions) override
    {
        sessionList = sessions;
        ++sessionReplacements;
    }
    const QList<BugCapture> &bugs() const override { return captures; }
    std::optional<BugCapture> bug(const QUuid &id) const override
    {
        return test::withID(captures, id);
    }
    std::optional<Session> session(const QUuid &id) const override
    {
        return test::withID(sessionList, id);
    }
    void settleSavedCapture(const BugCapture &capture) override
    {
        settled.append(capture);
        replace(capture);
    }
    void setBugStatus(const QUuid &id, const BugStatus &status) override
    {
        if (auto capture = bug(id)) {
            capture->status = status;
            replace(*capture);
        }
    }
    void queueAnalysis(const QUuid &id) override { queued.append(id); }
    void keepSessionUnsaved(const QUuid &id) override { unsavedSessions.append(id); }
    void addPendingCaptures(qint64 change) override
    {
        pending += change;
        mostPending = std::max(mostPending, pending);
    }

    void replace(const BugCapture &capture)
    {
        for (BugCapture &stored : captures) {
            if (stored.id == capture.id)
                stored = capture;
        }
    }

    QList<Session> sessionList;
    QList<BugCapture> captures;
    QList<BugCapture> settled;
    QList<QUuid> queued;
    QList<QUuid> unsavedSessions;
    int sessionReplacements = 0;
    qint64 pending = 0;
    qint64 mostPending = 0;
};

class RecoveryControllerTest : public ::testing::Test
{
protected:
    RecoveryControllerTest()
    {
        settings.setBufferMinutes(1);
        settings.setPostRollSeconds(2);
    }

    QDateTime start() const { return QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC); }
    BugStatus statusOf(const QUuid &id) const { return hub.bug(id)->status; }
    // A buffer segment that begins at seconds after the capture's mark.
    SegmentInfo leftoverAt(const BugCapture &capture, double at)
    {
        SegmentInfo segment;
        segment.id = QUuid::createUuid();
        segment.url = library.writeFile(
            QStringLiteral("Buffer/seg-%1.mp4").arg(engines.leftovers.size()), "segment");
        segment.startHost = double(capture.createdAt.toMSecsSinceEpoch()) / 1000.0 + at;
        segment.endHost = segment.startHost + 9.9;
        return segment;
    }
    QStringList bufferFiles() const
    {
        return QDir(library.path(QStringLiteral("Buffer"))).entryList(QDir::Files);
    }

    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::FakeCapture engines;
    FakeRecoveryHub hub;
    RecoveryController recovery{hub, store, settings, &engines};
};

TEST_F(RecoveryControllerTest, OpenSessionsCloseAtTheirStartAndAFailedWriteIsKept)
{
    const Session ended = test::writeSession(store, QStringLiteral("Ended"), start());
    const Session open =
        test::writeSession(store, QStringLiteral("Open"), start().addDays(1), std::nullopt, false);
    const Session unwritable =
        test::writeSession(store, QStringLiteral("Stuck"), start().addDays(2), std::nullopt, false);
    const QString stuckFile = *store.sessionFolder(unwritable) + QStringLiteral("/session.json");
    ASSERT_TRUE(QFile::remove(stuckFile));
    ASSERT_TRUE(QDir().mkpath(stuckFile + QStringLiteral("/blocker")));
    hub.sessionList = {ended, open, unwritable};

    recovery.closeOpenSessions();

    EXPECT_EQ(hub.sessionReplacements, 1);
    EXPECT_EQ(hub.session(ended.id)->endedAt, ended.endedAt);
    for (const Session &closed : {open, unwritable})
        EXPECT_EQ(hub.session(closed.id)->endedAt, closed.startedAt);
    const LoadedLibrary onDisk = store.load();
    EXPECT_EQ(test::withID(onDisk.sessions, open.id)->endedAt, open.startedAt);
    EXPECT_EQ(hub.unsavedSessions, QList<QUuid>{unwritable.id});

    recovery.closeOpenSessions();
    EXPECT_EQ(hub.sessionReplacements, 1) << "nothing left open";
}

TEST_F(RecoveryControllerTest, InterruptedAnalysesAreQueuedAgainOrFail)
{
    const QString interrupted = QStringLiteral(
        "Analysis was interrupted. Automatic analysis is off — use Re-analyse when you want it.");
    struct Case
    {
        const char *name;
        BugStatus status;
        bool clip;
        bool autoAnalyze;
        std::optional<BugStatus> after; // none: queued for analysis again
    };
    const Case cases[] = {
        {"analysing, automatic", BugStatus::analyzing(), true, true, std::nullopt},
        {"waiting for a provider, automatic", BugStatus::waitingForProvider(), true, true,
         std::nullopt},
        {"queued, automatic", BugStatus::queued(), true, true, std::nullopt},
        {"analysing, by hand", BugStatus::analyzing(), true, false, BugStatus::failed(interrupted)},
        {"queued, by hand", BugStatus::queued(), true, false, BugStatus::queued()},
        {"analysing without a clip", BugStatus::analyzing(), false, true,
         BugStatus::failed(RecoveryController::notSavedMessage())},
        {"analysed", BugStatus::analyzed(), true, true, BugStatus::analyzed()},
        {"saved for later", BugStatus::savedForLater(), true, true, BugStatus::savedForLater()},
    };
    const Session session = test::writeSession(store, QStringLiteral("S"), start());
    hub.sessionList = {session};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hub.queued.clear();
        settings.setAutoAnalyze(c.autoAnalyze);
        BugCapture capture = test::makeCapture(session, 1, c.status);
        if (c.clip)
            capture.clip = ClipInfo{};
        else
            capture.clip.reset();
        hub.captures = {capture};

        recovery.repairCaptures();

        if (c.after) {
            EXPECT_EQ(statusOf(capture.id), *c.after);
            EXPECT_TRUE(hub.queued.isEmpty());
        } else {
            EXPECT_EQ(hub.queued, QList<QUuid>{capture.id});
        }
    }
}

TEST_F(RecoveryControllerTest, ACaptureLeftSavingIsCutFromTheBufferAndSettled)
{
    const Session session =
        test::writeSession(store, QStringLiteral("Crashed"), start(), std::nullopt, false);
    const BugCapture saving = test::writeCapture(store, session, 1, BugStatus::saving());
    hub.sessionList = {session};
    hub.captures = {saving};
    engines.leftovers = {leftoverAt(saving, -25), leftoverAt(saving, -5)};
    library.writeFile(QStringLiteral("Buffer/seg-OLD.mp4"), "from another recording");

    recovery.recoverSavingCaptures();
    ASSERT_TRUE(test::waitFor([&] { return !hub.settled.isEmpty() && hub.pending == 0; }));

    EXPECT_EQ(hub.mostPending, 1) << "quitting waits for the recovery";
    EXPECT_EQ(engines.exported, engines.leftovers);
    const BugCapture settled = hub.settled.first();
    ASSERT_TRUE(settled.clip);
    EXPECT_EQ(settled.clip->fileName, QStringLiteral("capture.mp4"));
    EXPECT_EQ(settled.thumbnailFileName, QStringLiteral("thumbnail.jpg"));
    EXPECT_EQ(settled.eventCount, 0);
    EXPECT_TRUE(bufferFiles().isEmpty());
}

TEST_F(RecoveryControllerTest, ACaptureLeftSavingFailsWhenItsClipCannotBeCut)
{
    struct Case
    {
        const char *name;
        bool segments;
        std::optional<RecorderError> exportError;
        bool engines;
        QString message;
    };
    const QString notSaved = RecoveryController::notSavedMessage();
    const RecorderError broken = RecorderError::exportFailed(QStringLiteral("broken"));
    const Case cases[] = {
        {"no segment left", false, std::nullopt, true, notSaved},
        {"an export that fails", true, broken, true,
         notSaved + QStringLiteral(": ") + broken.description()},
        {"nothing to cut with", true, std::nullopt, false, notSaved},
    };
    const Session session =
        test::writeSession(store, QStringLiteral("Crashed"), start(), std::nullopt, false);
    hub.sessionList = {session};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BugCapture saving = test::writeCapture(store, session, 1, BugStatus::saving());
        hub.captures = {saving};
        engines.leftovers.clear();
        if (c.segments)
            engines.leftovers = {leftoverAt(saving, -5)};
        engines.exportError = c.exportError;
        RecoveryController chosen(hub, store, settings, c.engines ? &engines : nullptr);

        chosen.recoverSavingCaptures();
        ASSERT_TRUE(test::waitFor(
            [&] { return statusOf(saving.id) != BugStatus::saving() && hub.pending == 0; }));

        EXPECT_EQ(statusOf(saving.id), BugStatus::failed(c.message));
        EXPECT_TRUE(hub.settled.isEmpty());
        EXPECT_TRUE(bufferFiles().isEmpty());
    }
}

} // namespace
