#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "support/LogCapture.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include "app/library/CaptureEventsController.h"
#include "app/marking/MarkingController.h"
#include "app/markup/MarkupController.h"
#include "app/problems/ProblemsController.h"
#include "capture/RecorderError.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

class Marking : public test::ModelFixture
{
protected:
    // Marks, then lets the post-roll pass and the save finish.
    BugCapture markAndSave(const MarkRequest &request = {})
    {
        AppModel &m = model();
        const qint64 pending = m.marking().pendingCaptureCount();
        m.marking().markBug(request);
        const QUuid id = *m.marking().lastMarkedBugID();
        pass(settings.postRollSeconds() + 0.2);
        EXPECT_TRUE(test::waitFor([&] { return m.marking().pendingCaptureCount() == pending; }));
        return m.library().bug(id).value_or(BugCapture{});
    }

    Session activeSession()
    {
        return *model().library().session(*model().activeRecording().activeSessionID());
    }

    // Whether any pin is left on the store's segments: pruning to nothing
    // keeps exactly the pinned ones.
    static bool anyPinned(SegmentStore &store)
    {
        store.prune(0);
        return !store.segments(-1e12, 1e12).isEmpty();
    }
};

MarkRequest browserMark(std::optional<QString> summary)
{
    MarkRequest request;
    request.browserError = true;
    request.errorSummary = std::move(summary);
    return request;
}

MarkRequest spokenMark(const QString &transcript)
{
    MarkRequest request;
    request.spoken = true;
    request.transcript = transcript;
    return request;
}

MarkRequest sweepMark()
{
    MarkRequest request;
    request.sweep = true;
    return request;
}

} // namespace

TEST_F(Marking, CapturesAreNumberedPerSessionAfterTheHighestLeft)
{
    struct Case
    {
        const char *name;
        QList<qint64> existing;
        QList<qint64> deleted;
        qint64 next;
    };
    const Case cases[] = {
        {"first", {}, {}, 1},
        {"after three", {1, 2, 3}, {}, 4},
        {"after deleting the second of three", {1, 2, 3}, {2}, 4},
        {"after deleting the third of three", {1, 2, 3}, {3}, 3},
        {"hundredth", {99}, {}, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        AppModel &m = model();
        startDisplayRecording();
        const Session other = writeSession("Other", clock.now().addDays(-1));
        addCapture(other, 7);
        QList<BugCapture> added;
        for (qint64 number : c.existing)
            added.append(addCapture(activeSession(), number));
        QList<CaptureSummary> bugs;
        for (const CaptureSummary &capture : m.library().bugs()) {
            if (!c.deleted.contains(capture.number) || capture.sessionID != activeSession().id)
                bugs.append(capture);
        }
        m.library().setBugs(bugs);

        m.marking().markBug();

        const BugCapture made = *m.library().bug(*m.marking().lastMarkedBugID());
        EXPECT_EQ(made.number, c.next);
        EXPECT_TRUE(QRegularExpression(
                        QStringLiteral("^bug-%1_[0-9A-F]{8}$").arg(c.next, 2, 10, QLatin1Char('0')))
                        .match(made.folderName)
                        .hasMatch())
            << made.folderName.toStdString();
        EXPECT_EQ(made.status, BugStatus::saving());
        EXPECT_FALSE(made.autoTriggered);
        EXPECT_FALSE(made.sweep);
        // bug.json is there at once.
        EXPECT_TRUE(readCapture(made, activeSession()));
        capture.last->running = false;
    }
}

TEST_F(Marking, AMarkNeedsARunningRecording)
{
    struct Case
    {
        const char *name;
        RecordingState state;
        bool recorder;
        bool session;
        bool accepted;
    };
    const Case cases[] = {
        {"recording", RecordingState::recording, true, true, true},
        {"stopping", RecordingState::stopping, true, true, true},
        {"starting", RecordingState::starting, true, true, false},
        {"idle", RecordingState::idle, true, true, false},
        {"recording without its session", RecordingState::recording, true, false, false},
        {"never started", RecordingState::recording, false, false, false},
    };
    settings.setPlayCaptureSound(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        toasts.shown.clear();
        beeps = 0;
        AppModel &m = model();
        if (c.recorder)
            startDisplayRecording();
        if (!c.session)
            m.activeRecording().setActiveSessionID(QUuid::createUuid());
        m.activeRecording().setRecordingState(c.state);

        m.marking().markBug();

        EXPECT_EQ(m.library().bugs().size(), c.accepted ? 1 : 0);
        EXPECT_EQ(m.marking().pendingCaptureCount(), c.accepted ? 1 : 0);
        EXPECT_EQ(beeps, c.accepted ? 0 : 1);
        const bool notRecording =
            !toasts.shown.isEmpty() && toasts.shown.last().title == "Not recording";
        EXPECT_EQ(notRecording, !c.accepted);
    }
}

TEST_F(Marking, EachKindOfMarkGivesItsOwnFeedback)
{
    struct Case
    {
        const char *name;
        MarkRequest request;
        bool sounds;
        QString toastTitle;
        QString toastSubtitle;
        QStringList played;
        bool quickWindow;
    };
    const QString longSummary(200, QLatin1Char('x'));
    const Case cases[] = {
        {"plain", {}, true, {}, {}, {"Tink"}, true},
        {"plain, quiet", {}, false, {}, {}, {}, true},
        {"browser error",
         browserMark(longSummary),
         true,
         "Error detected — Bug #1 captured",
         longSummary.left(80),
         {},
         false},
        {"browser error without summary",
         browserMark(std::nullopt),
         true,
         "Error detected — Bug #1 captured",
         "Browser reported an error",
         {},
         false},
        {"spoken",
         spokenMark(QStringLiteral("the list jumps")),
         true,
         "Captured #1: Bug",
         "“the list jumps…”",
         {"Morse"},
         false},
        {"spoken, nothing said",
         spokenMark(QString()),
         false,
         "Captured #1: Bug",
         "Analyzing what you described…",
         {},
         false},
        {"sweep",
         sweepMark(),
         true,
         "Scanning the last 05:00 for bugs…",
         "The AI reviews the buffer in the background — keep testing",
         {"Tink"},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        settings.setPlayCaptureSound(c.sounds);
        AppModel &m = model();
        startDisplayRecording();
        toasts.shown.clear();
        sounds.clear();
        quickWindows.clear();

        m.marking().markBug(c.request);

        const BugCapture made = *m.library().bug(*m.marking().lastMarkedBugID());
        EXPECT_EQ(sounds, c.played);
        EXPECT_EQ(quickWindows.size(), c.quickWindow ? 1 : 0);
        if (c.toastTitle.isEmpty()) {
            EXPECT_TRUE(toasts.shown.isEmpty());
        } else {
            ASSERT_EQ(toasts.shown.size(), 1);
            EXPECT_EQ(toasts.shown.first().title, c.toastTitle);
            EXPECT_EQ(toasts.shown.first().subtitle, c.toastSubtitle);
        }
        const bool auto_ = c.request.browserError || c.request.spoken;
        EXPECT_EQ(made.autoTriggered, auto_ ? std::optional<bool>(true) : std::nullopt);
        EXPECT_EQ(made.comment, c.request.transcript.value_or(QString()));
        capture.last->running = false;
    }
}

TEST_F(Marking, AFakeRecordingOpensTheQuickWindowOnly)
{
    AppModel &m = model();
    m.activeRecording().setIsFakeRecording(true);
    m.activeRecording().setRecordingState(RecordingState::recording);
    m.marking().markBug();
    m.marking().markBug(browserMark(std::nullopt));
    ASSERT_EQ(quickWindows.size(), 1);
    EXPECT_EQ(quickWindows.first().second, 1);
    EXPECT_TRUE(m.library().bugs().isEmpty());
    EXPECT_EQ(m.marking().pendingCaptureCount(), 0);
    EXPECT_EQ(beeps, 0);
}

TEST_F(Marking, AMarkWhileFrozenThaws)
{
    AppModel &m = model();
    startDisplayRecording();
    m.markup().setIsFrozen(true);
    m.marking().markBug();
    EXPECT_FALSE(m.markup().isFrozen());
}

TEST_F(Marking, AFailedBugJsonWriteIsTheLibraryProblem)
{
    AppModel &m = model();
    startDisplayRecording();
    // A file where the session's Bugs folder belongs.
    const QString bugs = *store->sessionFolder(activeSession()) + "/Bugs";
    QDir(bugs).removeRecursively();
    QFile blocker(bugs);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    m.marking().markBug();

    EXPECT_EQ(m.library().bugs().size(), 1);
    EXPECT_TRUE(m.fixableProblems().problems().contains(Key::library));
}

TEST_F(Marking, ASavedCaptureHoldsItsClipAndReTimedEvents)
{
    settings.setPostRollSeconds(2);
    settings.setAutoAnalyze(false);
    AppModel &m = model();
    startDisplayRecording();
    const double t0 = clock.hostTime();
    capture.last->addSegment(t0 - 30, t0 - 20);
    capture.last->addSegment(t0 - 20, t0 + 3);
    InputEvent early;
    early.id = QUuid::createUuid();
    early.kind = InputEventKind::typing;
    early.time = t0 - 40;
    early.endTime = t0 - 25;
    InputEvent click;
    click.id = QUuid::createUuid();
    click.kind = InputEventKind::click;
    click.time = t0 - 10;
    InputEvent late;
    late.id = QUuid::createUuid();
    late.kind = InputEventKind::click;
    late.time = t0 + 3.4;
    input.events = {early, click, late};

    const BugCapture saved = markAndSave();

    EXPECT_EQ(saved.status, BugStatus::queued());
    ASSERT_TRUE(saved.clip);
    EXPECT_EQ(saved.clip->fileName, "capture.mp4");
    EXPECT_DOUBLE_EQ(saved.clip->durationSeconds, 33.0);
    EXPECT_DOUBLE_EQ(saved.clip->markOffset, 30.0);
    EXPECT_DOUBLE_EQ(saved.clip->preRollSeconds, 300.0);
    EXPECT_DOUBLE_EQ(saved.clip->postRollSeconds, 2.0);
    EXPECT_EQ(saved.thumbnailFileName, "thumbnail.jpg");
    const QList<InputEvent> events = m.captureEvents().eventCache().value(saved.id);
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(saved.eventCount, 4);
    // Typing that began before the first frame starts at 0.
    EXPECT_EQ(events[0].id, early.id);
    EXPECT_DOUBLE_EQ(events[0].time, 0.0);
    EXPECT_DOUBLE_EQ(*events[0].endTime, 5.0);
    EXPECT_EQ(events[1].id, click.id);
    EXPECT_DOUBLE_EQ(events[1].time, 20.0);
    EXPECT_EQ(events[2].kind, InputEventKind::bugMark);
    EXPECT_DOUBLE_EQ(events[2].time, 30.0);
    // An event just after the clip's end is clamped to its duration.
    EXPECT_EQ(events[3].id, late.id);
    EXPECT_DOUBLE_EQ(events[3].time, 33.0);
    const auto onDisk = readCapture(saved, activeSession());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->status, BugStatus::queued());
    EXPECT_EQ(onDisk->eventCount, 4);
    EXPECT_TRUE(QFile::exists(*store->bugFolderPath(saved, activeSession()) + "/events.json"));
    EXPECT_FALSE(anyPinned(*capture.last->store));
}

TEST_F(Marking, AFailedSaveMarksTheCaptureFailedAndReleasesItsSegments)
{
    struct Case
    {
        const char *name;
        bool segments;
        std::optional<RecorderError> exportError;
        QString message;
    };
    const Case cases[] = {
        {"no segments", false, {}, "No video frames were captured for this time range."},
        {"export fails", true, RecorderError::exportFailed(QStringLiteral("disk full")),
         RecorderError::exportFailed(QStringLiteral("disk full")).description()},
    };
    settings.setPostRollSeconds(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        capture.exportError = c.exportError;
        model();
        startDisplayRecording();
        if (c.segments)
            capture.last->addSegment(clock.hostTime() - 10, clock.hostTime() + 2);
        addCapture(activeSession(), 1);
        addCapture(activeSession(), 2);
        toasts.shown.clear();
        test::LogCapture log;

        const BugCapture saved = markAndSave();

        EXPECT_EQ(saved.number, 3);
        EXPECT_EQ(saved.status, BugStatus::failed(c.message));
        ASSERT_FALSE(toasts.shown.isEmpty());
        EXPECT_EQ(toasts.shown.last().title, "Capture #3 could not be saved");
        EXPECT_EQ(toasts.shown.last().subtitle, c.message);
        EXPECT_TRUE(
            log.contains(platform::LogLevel::Error, "capture", "Capture #3 failed: <private>"));
        EXPECT_FALSE(anyPinned(*capture.last->store));
        capture.last->running = false;
    }
}

TEST_F(Marking, ACaptureDeletedWhileSavingLeavesNothing)
{
    struct Case
    {
        const char *name;
        bool duringExport;
    };
    const Case cases[] = {{"during the post-roll", false}, {"during the export", true}};
    settings.setPostRollSeconds(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        capture.holdExports = c.duringExport;
        AppModel &m = model();
        startDisplayRecording();
        capture.last->addSegment(clock.hostTime() - 10, clock.hostTime() + 2);
        toasts.shown.clear();
        m.marking().markBug();
        const BugCapture marked = *m.library().bug(*m.marking().lastMarkedBugID());
        const QString folder = *store->bugFolderPath(marked, activeSession());
        if (c.duringExport)
            pass(1.2);
        m.library().deleteBug(marked.id);
        capture.finishExports();
        pass(1.2);

        ASSERT_TRUE(test::waitFor([&m] { return m.marking().pendingCaptureCount() == 0; }));
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_FALSE(m.captureEvents().eventCache().contains(marked.id));
        EXPECT_TRUE(toasts.shown.isEmpty());
        EXPECT_FALSE(anyPinned(*capture.last->store));
        capture.last->running = false;
        capture.holdExports = false;
    }
}

TEST_F(Marking, AStopWaitsForTheCapturesBeingSaved)
{
    settings.setPostRollSeconds(1);
    settings.setAutoAnalyze(false);
    capture.holdExports = true;
    AppModel &m = model();
    startDisplayRecording();
    const auto recorder = capture.last;
    recorder->addSegment(clock.hostTime() - 10, clock.hostTime() + 2);
    const Session session = activeSession();
    m.marking().markBug();
    m.marking().markBug();
    pass(1.2);
    ASSERT_EQ(m.marking().pendingCaptureCount(), 2);

    auto stop = m.recording().stopRecording();
    pass(1.0);
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::stopping);
    EXPECT_FALSE(recorder->running);
    // The segments stay until both captures are saved.
    EXPECT_FALSE(recorder->store->segments(-1e12, 1e12).isEmpty());

    capture.finishExports();
    ASSERT_TRUE(test::waitFor([&] {
        pass(0.2);
        return m.activeRecording().recordingState() == RecordingState::idle;
    }));
    for (const CaptureSummary &saved : m.library().bugs())
        EXPECT_EQ(saved.status, BugStatus::queued());
    EXPECT_TRUE(recorder->store->segments(-1e12, 1e12).isEmpty());
    EXPECT_FALSE(m.activeRecording().activeSessionID());
    EXPECT_FALSE(m.activeRecording().hasRecorder());
    EXPECT_TRUE(m.library().session(session.id)->endedAt);
}

TEST_F(Marking, AStuckSaveCannotHoldTheStopForever)
{
    settings.setPostRollSeconds(1);
    capture.holdExports = true;
    AppModel &m = model();
    startDisplayRecording();
    capture.last->addSegment(clock.hostTime() - 10, clock.hostTime() + 2);
    m.marking().markBug();
    const QUuid id = *m.marking().lastMarkedBugID();
    pass(1.2);

    auto stop = m.recording().stopRecording();
    pass(RecordingController::pendingCaptureWaitLimit - 1);
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::stopping);
    pass(1.5);

    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);
    EXPECT_EQ(m.library().bug(id)->status,
              BugStatus::failed("Recording was not saved (app quit during capture)"));

    // The export ends at last; its save ends too.
    capture.exportError = RecorderError::exportFailed(QStringLiteral("late"));
    capture.finishExports();
    EXPECT_TRUE(test::waitFor([&m] { return m.marking().pendingCaptureCount() == 0; }));
}
