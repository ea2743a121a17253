// The repairs after an abrupt end over a library in a temporary folder, with
// the marking and analysis controllers of a model made with fakes of its
// services: open sessions close, interrupted analyses are queued again or
// fail, and captures left saving get their clips from the buffer.

#include "app/library/RecoveryController.h"
#include "app/analysis/AnalysisController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "input/EventJournal.h"
#include "support/FindByID.h"
#include "support/LibraryRecords.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class RecoveryControllerTest : public test::ModelFixture
{
protected:
    RecoveryControllerTest()
    {
        settings.setBufferMinutes(1);
        settings.setPostRollSeconds(2);
        configureProvider();
        QObject::connect(&model().marking(), &MarkingController::pendingCaptureCountChanged,
                         &watcher, [this] { mostPending = std::max(mostPending, pending()); });
    }

    std::unique_ptr<RecoveryController> makeRecovery(CaptureEngines *engines)
    {
        return std::make_unique<RecoveryController>(model().library(), model().marking(),
                                                    model().analysis(), *store, settings, engines);
    }

    QDateTime start() const { return QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC); }
    CaptureLibrary &captures() { return model().library(); }
    BugStatus statusOf(const QUuid &id) { return captures().bug(id)->status; }
    // The captures still being saved, as quitting counts them.
    qint64 pending() { return model().marking().pendingCaptureCount(); }
    // A buffer segment that begins at seconds after the capture's mark.
    SegmentInfo leftoverAt(const BugCapture &saving, double at)
    {
        SegmentInfo segment;
        segment.id = QUuid::createUuid();
        segment.url = library.writeFile(
            QStringLiteral("Buffer/seg-%1.mp4").arg(engines.leftovers.size()), "segment");
        segment.startHost = double(saving.createdAt.toMSecsSinceEpoch()) / 1000.0 + at;
        segment.endHost = segment.startHost + 9.9;
        return segment;
    }
    QStringList bufferFiles() const
    {
        return QDir(library.path(QStringLiteral("Buffer"))).entryList(QDir::Files);
    }
    // An event at seconds after the capture's mark, on the wall clock.
    static InputEvent eventAt(const BugCapture &saving, double at,
                              InputEventKind kind = InputEventKind::click)
    {
        InputEvent event;
        event.kind = kind;
        event.time = double(saving.createdAt.toMSecsSinceEpoch()) / 1000.0 + at;
        return event;
    }
    // The journal the ended run left, its last line cut short.
    void writeJournal(const QList<InputEvent> &events)
    {
        const QString path = library.path(QStringLiteral("Buffer/") + EventJournal::fileName());
        {
            EventJournal journal(path);
            for (const InputEvent &event : events)
                journal.record(event, 0);
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("{\"event\": {\"id\": \"");
    }
    QString sessionFile(const Session &session) const
    {
        return *store->sessionFolder(session) + QStringLiteral("/session.json");
    }

    test::FakeCapture &engines = capture;
    qint64 mostPending = 0;
    QObject watcher;
    std::unique_ptr<RecoveryController> recovery = makeRecovery(&engines);
};

TEST_F(RecoveryControllerTest, OpenSessionsCloseAtTheirStartAndAFailedWriteIsKept)
{
    const Session ended = writeSession(QStringLiteral("Ended"), start());
    const Session open =
        writeSession(QStringLiteral("Open"), start().addDays(1), std::nullopt, false);
    const Session unwritable =
        writeSession(QStringLiteral("Stuck"), start().addDays(2), std::nullopt, false);
    const QString stuckFile = sessionFile(unwritable);
    ASSERT_TRUE(QFile::remove(stuckFile));
    ASSERT_TRUE(QDir().mkpath(stuckFile + QStringLiteral("/blocker")));
    captures().setSessions({ended, open, unwritable});
    QSignalSpy replacements(&captures(), &CaptureLibrary::sessionsChanged);

    recovery->closeOpenSessions();

    EXPECT_EQ(replacements.count(), 1);
    EXPECT_EQ(captures().session(ended.id)->endedAt, ended.endedAt);
    for (const Session &closed : {open, unwritable})
        EXPECT_EQ(captures().session(closed.id)->endedAt, closed.startedAt);
    const LoadedLibrary onDisk = store->load();
    EXPECT_EQ(test::withID(onDisk.sessions, open.id)->endedAt, open.startedAt);

    // Only the one whose write failed is written again, once it can be.
    for (const Session &written : {ended, open})
        ASSERT_TRUE(QFile::remove(sessionFile(written)));
    ASSERT_TRUE(QDir(stuckFile).removeRecursively());
    EXPECT_TRUE(captures().retryUnsavedWrites());
    EXPECT_EQ(test::withID(store->load().sessions, unwritable.id)->endedAt, unwritable.startedAt);
    for (const Session &written : {ended, open})
        EXPECT_FALSE(QFileInfo::exists(sessionFile(written)));

    recovery->closeOpenSessions();
    EXPECT_EQ(replacements.count(), 1) << "nothing left open";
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
    const Session session = writeSession(QStringLiteral("S"), start());
    captures().setSessions({session});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model().analysis().setAnalysisPending({});
        settings.setAutoAnalyze(c.autoAnalyze);
        BugCapture interrupted = test::makeCapture(session, 1, c.status);
        if (c.clip)
            interrupted.clip = ClipInfo{};
        else
            interrupted.clip.reset();
        captures().setWholeBugs({interrupted});

        recovery->repairCaptures();

        if (c.after) {
            EXPECT_EQ(statusOf(interrupted.id), *c.after);
            EXPECT_TRUE(model().analysis().analysisPending().isEmpty());
        } else {
            EXPECT_EQ(model().analysis().analysisPending(), QList<QUuid>{interrupted.id});
        }
    }

    // In one library, each capture ends as it does alone, whatever the
    // repairs before it changed in the list.
    for (const bool autoAnalyze : {true, false}) {
        SCOPED_TRACE(autoAnalyze ? "together, automatic" : "together, by hand");
        model().analysis().setAnalysisPending({});
        settings.setAutoAnalyze(autoAnalyze);
        QList<BugCapture> together;
        QList<const Case *> expected;
        for (const Case &c : cases) {
            if (c.autoAnalyze != autoAnalyze)
                continue;
            BugCapture capture = test::makeCapture(session, together.size() + 1, c.status);
            if (c.clip)
                capture.clip = ClipInfo{};
            else
                capture.clip.reset();
            together.append(capture);
            expected.append(&c);
        }
        captures().setWholeBugs(together);

        recovery->repairCaptures();

        QList<QUuid> queued;
        for (qsizetype i = 0; i < together.size(); ++i) {
            if (expected[i]->after)
                EXPECT_EQ(statusOf(together[i].id), *expected[i]->after) << expected[i]->name;
            else
                queued.append(together[i].id);
        }
        EXPECT_EQ(model().analysis().analysisPending(), queued);
    }
}

TEST_F(RecoveryControllerTest, ACaptureLeftSavingIsCutFromTheBufferAndSettled)
{
    const Session session = writeSession(QStringLiteral("Crashed"), start(), std::nullopt, false);
    const BugCapture saving = writeCapture(session, 1, BugStatus::saving());
    captures().setSessions({session});
    captures().setWholeBugs({saving});
    engines.leftovers = {leftoverAt(saving, -25), leftoverAt(saving, -5)};
    library.writeFile(QStringLiteral("Buffer/seg-OLD.mp4"), "from another recording");

    recovery->recoverSavingCaptures();
    ASSERT_TRUE(test::waitFor(
        [&] { return statusOf(saving.id) != BugStatus::saving() && pending() == 0; }));

    EXPECT_EQ(mostPending, 1) << "quitting waits for the recovery";
    EXPECT_EQ(engines.exported, engines.leftovers);
    // Settled as a saved mark is: queued for analysis, and written.
    EXPECT_EQ(model().analysis().analysisPending(), QList<QUuid>{saving.id});
    EXPECT_EQ(readCapture(saving, session)->status, BugStatus::queued());
    EXPECT_TRUE(readCapture(saving, session)->clip);
    const BugCapture settled = *captures().bug(saving.id);
    EXPECT_EQ(settled.status, BugStatus::queued());
    ASSERT_TRUE(settled.clip);
    EXPECT_EQ(settled.clip->fileName, QStringLiteral("capture.mp4"));
    EXPECT_EQ(settled.thumbnailFileName, QStringLiteral("thumbnail.jpg"));
    EXPECT_EQ(settled.eventCount, 0);
    EXPECT_TRUE(bufferFiles().isEmpty());
}

TEST_F(RecoveryControllerTest, ARecoveredCaptureGetsItsWindowsEventsItsMarkAndItsSessionAnEnd)
{
    const Session earlier =
        writeSession(QStringLiteral("Earlier"), start().addDays(-1), std::nullopt, false);
    const Session session = writeSession(QStringLiteral("Crashed"), start(), std::nullopt, false);
    const BugCapture saving = writeCapture(session, 1, BugStatus::saving());
    captures().setSessions({earlier, session});
    captures().setWholeBugs({saving});
    // Two segments with a gap between them: the clip runs 0 to 9.9 s, then
    // 9.9 to 19.8 s for the second, which holds the mark 5 s in.
    engines.leftovers = {leftoverAt(saving, -25), leftoverAt(saving, -5)};
    InputEvent typing = eventAt(saving, -1, InputEventKind::typing);
    typing.endTime = typing.time + 2;
    writeJournal({eventAt(saving, -40), eventAt(saving, -20), typing,
                  eventAt(saving, 0, InputEventKind::bugMark), eventAt(saving, 4),
                  eventAt(saving, 30)});

    recovery->closeOpenSessions();
    recovery->recoverSavingCaptures();
    ASSERT_TRUE(test::waitFor(
        [&] { return statusOf(saving.id) != BugStatus::saving() && pending() == 0; }));

    const BugCapture settled = *captures().bug(saving.id);
    ASSERT_TRUE(settled.clip);
    EXPECT_NEAR(settled.clip->markOffset, 14.9, 1e-6);
    const QList<InputEvent> events = store->loadEvents(settled, session);
    QList<std::pair<InputEventKind, double>> timed;
    for (const InputEvent &event : events)
        timed.append({event.kind, event.time});
    const QList<std::pair<InputEventKind, double>> expected{
        {InputEventKind::click, 5.0},
        {InputEventKind::typing, 13.9},
        {InputEventKind::bugMark, 14.9},
        {InputEventKind::click, 18.9},
    };
    ASSERT_EQ(timed.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(timed[i].first, expected[i].first);
        EXPECT_NEAR(timed[i].second, expected[i].second, 1e-3);
    }
    ASSERT_TRUE(events[1].endTime);
    EXPECT_NEAR(*events[1].endTime, 15.9, 1e-3);
    EXPECT_EQ(settled.eventCount, 4);
    EXPECT_EQ(readCapture(saving, session)->eventCount, 4);

    // The session ends at the journal's last event, past the last fragment;
    // an older session left open is no part of that run.
    const QDateTime lastEvent = saving.createdAt.addSecs(30);
    EXPECT_EQ(captures().session(session.id)->endedAt, lastEvent);
    EXPECT_EQ(test::withID(store->load().sessions, session.id)->endedAt, lastEvent);
    EXPECT_EQ(captures().session(earlier.id)->endedAt, earlier.startedAt);
    EXPECT_TRUE(bufferFiles().isEmpty());
}

TEST_F(RecoveryControllerTest, ASessionWithoutACaptureEndsAtItsLastFragment)
{
    const Session session = writeSession(QStringLiteral("Crashed"), start(), std::nullopt, false);
    captures().setSessions({session});
    BugCapture standIn;
    standIn.createdAt = start().addSecs(600);
    engines.leftovers = {leftoverAt(standIn, -20), leftoverAt(standIn, -10)};

    recovery->closeOpenSessions();
    recovery->recoverSavingCaptures();
    const QDateTime lastFragment = standIn.createdAt.addMSecs(-100);
    ASSERT_TRUE(test::waitFor(
        [&] { return captures().session(session.id)->endedAt == lastFragment && pending() == 0; }));
    EXPECT_EQ(test::withID(store->load().sessions, session.id)->endedAt, lastFragment);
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
    const Session session = writeSession(QStringLiteral("Crashed"), start(), std::nullopt, false);
    captures().setSessions({session});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BugCapture saving = writeCapture(session, 1, BugStatus::saving());
        captures().setWholeBugs({saving});
        engines.leftovers.clear();
        if (c.segments)
            engines.leftovers = {leftoverAt(saving, -5)};
        engines.exportError = c.exportError;
        const auto chosen = makeRecovery(c.engines ? &engines : nullptr);

        chosen->recoverSavingCaptures();
        ASSERT_TRUE(test::waitFor(
            [&] { return statusOf(saving.id) != BugStatus::saving() && pending() == 0; }));

        EXPECT_EQ(statusOf(saving.id), BugStatus::failed(c.message));
        EXPECT_FALSE(captures().bug(saving.id)->clip) << "not settled";
        EXPECT_EQ(readCapture(saving, session)->status, BugStatus::failed(c.message));
        EXPECT_TRUE(bufferFiles().isEmpty());
    }
}

} // namespace
