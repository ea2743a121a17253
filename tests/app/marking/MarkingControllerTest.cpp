// Marking and the quick capture window's model side over a library in a
// temporary folder, the recording being made and the real features a mark
// calls: which marks are taken, the save of a mark's clip after the
// post-roll and its failures, the commit of the window's choices, the
// window's markup actions and the last marked capture voice notes take.

#include "app/marking/MarkingController.h"
#include "app/marking/TrayStatusController.h"
#include "app/narration/NarrationController.h"
#include "app/narration/VoiceNoteController.h"
#include "app/recording/ActiveRecording.h"
#include "capture/RecorderError.h"
#include "support/AppFakes.h"
#include "support/LibraryAlone.h"
#include "support/LibraryRecords.h"
#include "support/PeerControllers.h"
#include "support/RecordingFakes.h"
#include "support/SpeechFakes.h"
#include "support/WaitFor.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class MarkingControllerTest : public ::testing::Test, protected test::LibraryAlone
{
protected:
    void SetUp() override
    {
        session = test::writeSession(store, "Checkout", clock.now(), std::nullopt, false);
        library.setSessions({session});
        recording.setRecordingState(RecordingState::recording);
        recording.setActiveSessionID(session.id);
        recorder->bufferDirectory = folder.root() + QStringLiteral("/buffer");
        recorder->addSegment(clock.hostTime() - 10, clock.hostTime() + 2);
        recording.setRecorder(recorder);
        settings.setPostRollSeconds(1);
        peers.provider = provider;
    }

    // Ends every analysis the provider was asked for so far.
    void endAnalyses()
    {
        for (; endedAnalyses < provider->pendingAnalyses(); ++endedAnalyses)
            provider->cancelAnalysis(endedAnalyses);
    }

    // Lets seconds pass on the clock and the timers together.
    void pass(double seconds)
    {
        clock.advance(seconds);
        timers.advance(seconds);
    }

    // Marks, lets the post-roll pass and waits for the save to end.
    BugCapture markAndSave(const MarkRequest &request = {})
    {
        marking.markBug(request);
        const QUuid id = *marking.lastMarkedBugID();
        pass(settings.postRollSeconds() + 0.1);
        EXPECT_TRUE(test::waitFor([this] { return marking.pendingCaptureCount() == 0; }));
        return library.bug(id).value_or(BugCapture{});
    }

    QStringList toastTitles() const
    {
        QStringList titles;
        for (const Toast &toast : toasts.shown)
            titles.append(toast.title);
        return titles;
    }

    bool waitsForAnalysis(const QUuid &id) const
    {
        return peers.analysis.analysisPending().contains(id);
    }

    test::FakeToasts toasts;
    test::FakeWindows windows;
    test::FakeCapture capture;
    test::FakeInput input;
    test::FakeMarkup markup;
    test::FakeSpeech speech{clock};
    int beeps = 0;
    const std::shared_ptr<test::FakeProvider> provider = std::make_shared<test::FakeProvider>();
    qsizetype endedAnalyses = 0;
    QStringList sounds;
    std::shared_ptr<test::FakeRecorder> recorder = std::make_shared<test::FakeRecorder>();
    ActiveRecording recording;
    test::PeerControllers peers{library,
                                recording,
                                problems,
                                settings,
                                timers,
                                clock,
                                AppServices{.toasts = &toasts,
                                            .windows = &windows,
                                            .beep = [this] { ++beeps; },
                                            .capture = &capture,
                                            .input = &input,
                                            .markup = &markup}};
    VoiceNoteController voiceNotes{library, peers.bugList, settings, &speech, timers, &toasts};
    NarrationController narration{library,    recording, problems,
                                  voiceNotes, settings,  {&speech, &input, &windows, &toasts},
                                  timers,     clock};
    TrayStatusController tray{timers};
    MarkingController marking{library,
                              recording,
                              {peers.agentScan, peers.analysis, peers.browserCapture,
                               peers.captureEvents, peers.markup, narration, voiceNotes, tray},
                              settings,
                              {&windows, &toasts, &capture, &input, &markup, [this] { ++beeps; },
                               [this](const QString &name) { sounds.append(name); }},
                              timers,
                              clock};
    Session session;
};

MarkRequest browserMark()
{
    MarkRequest request;
    request.browserError = true;
    request.errorSummary = QStringLiteral("TypeError: cart is undefined");
    return request;
}

MarkRequest spokenMark()
{
    MarkRequest request;
    request.spoken = true;
    request.transcript = QStringLiteral("the total is wrong");
    return request;
}

} // namespace

TEST_F(MarkingControllerTest, AMarkWithoutARunningRecordingIsRefused)
{
    struct Case
    {
        const char *name;
        RecordingState state;
        bool recorder;
        bool session;
    };
    const Case cases[] = {
        {"idle", RecordingState::idle, true, true},
        {"starting", RecordingState::starting, true, true},
        {"without a recorder", RecordingState::recording, false, true},
        {"without the session", RecordingState::recording, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.shown.clear();
        beeps = 0;
        recording.setRecordingState(c.state);
        recording.setRecorder(c.recorder ? recorder : nullptr);
        recording.setActiveSessionID(c.session ? std::optional<QUuid>(session.id) : std::nullopt);

        marking.markBug();

        EXPECT_TRUE(library.bugs().isEmpty());
        EXPECT_EQ(toastTitles(), QStringList{"Not recording"});
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(marking.pendingCaptureCount(), 0);
        EXPECT_TRUE(windows.quickWindows.isEmpty());
        EXPECT_FALSE(marking.lastMarkedBugID());
    }
}

TEST_F(MarkingControllerTest, AFakeRecordingShowsTheWindowForTheUsersMarkOnly)
{
    recording.setIsFakeRecording(true);
    settings.setPlayCaptureSound(true);

    marking.markBug(browserMark());
    marking.markBug(spokenMark());
    EXPECT_TRUE(windows.quickWindows.isEmpty());

    marking.markBug();
    ASSERT_EQ(windows.quickWindows.size(), 1);
    EXPECT_EQ(windows.quickWindows.first().second, 1);
    EXPECT_EQ(sounds, QStringList{"Tink"});
    EXPECT_TRUE(library.bugs().isEmpty());
    EXPECT_EQ(marking.pendingCaptureCount(), 0);
}

TEST_F(MarkingControllerTest, AMarkMakesTheNextCaptureAndSavesItsClipAfterThePostRoll)
{
    const Session other = test::writeSession(store, "Other", clock.now().addDays(-1));
    library.setSessions({session, other});
    library.setWholeBugs({test::makeCapture(session, 3, BugStatus::analyzed()),
                          test::makeCapture(other, 7, BugStatus::analyzed())});
    recording.setAvailableContent(AvailableContent{});
    recording.setActiveSource(CaptureSource{DisplayItem{"screen-0", "Screen", true}});
    peers.markup.toggleFreeze(true);
    ASSERT_TRUE(peers.markup.isFrozen());
    InputEvent click;
    click.id = QUuid::createUuid();
    click.kind = InputEventKind::click;
    click.time = clock.hostTime() - 1;
    input.events.append(click);

    marking.markBug();

    ASSERT_TRUE(marking.lastMarkedBugID());
    const QUuid id = *marking.lastMarkedBugID();
    const BugCapture marked = *library.bug(id);
    EXPECT_EQ(marked.number, 4);
    EXPECT_EQ(marked.sessionID, session.id);
    EXPECT_EQ(marked.status, BugStatus::saving());
    EXPECT_TRUE(marked.folderName.startsWith("bug-04_"));
    // Kept on disk from the mark on.
    EXPECT_EQ(test::readCapture(store, marked, session).value_or(BugCapture{}).status,
              BugStatus::saving());
    ASSERT_EQ(windows.quickWindows.size(), 1);
    EXPECT_EQ(windows.quickWindows.first(), std::make_pair(id, qint64(4)));
    // The mark takes the frozen picture and kept drawings with it.
    EXPECT_FALSE(peers.markup.isFrozen());
    EXPECT_FALSE(recorder->frozen);
    EXPECT_EQ(markup.unpinAllCalls, 1);
    EXPECT_EQ(tray.captureJustTakenGeneration(), 1);
    EXPECT_EQ(marking.pendingCaptureCount(), 1);

    // Nothing is cut before the post-roll has passed.
    pass(0.5);
    EXPECT_TRUE(capture.exported.isEmpty());
    EXPECT_EQ(library.bug(id)->status, BugStatus::saving());

    pass(0.6);
    ASSERT_TRUE(test::waitFor([this] { return marking.pendingCaptureCount() == 0; }));
    // Saved, it waits for its analysis.
    const BugCapture saved = *library.bug(id);
    EXPECT_EQ(saved.status, BugStatus::queued());
    EXPECT_EQ(peers.analysis.analysisPending(), QList<QUuid>{id});
    EXPECT_EQ(test::readCapture(store, saved, session).value_or(BugCapture{}).status,
              BugStatus::queued());
    ASSERT_TRUE(saved.clip);
    EXPECT_EQ(saved.clip->fileName, "capture.mp4");
    EXPECT_EQ(saved.clip->preRollSeconds, settings.bufferMinutes() * 60.0);
    EXPECT_EQ(saved.clip->postRollSeconds, 1.0);
    EXPECT_EQ(recorder->finalizeCalls, 1);
    // The mark itself and the click before it are the capture's events.
    EXPECT_EQ(saved.eventCount, peers.captureEvents.eventCache().value(id).size());
    EXPECT_GE(saved.eventCount, 2);
}

TEST_F(MarkingControllerTest, EachTriggerSaysWhatItCapturedItsOwnWay)
{
    struct Case
    {
        const char *name;
        MarkRequest request;
        QString toastTitle;
        bool autoTriggered;
        bool sweep;
        bool window;
        QStringList sounds;
    };
    MarkRequest sweep;
    sweep.sweep = true;
    const Case cases[] = {
        {"the user's mark", {}, "", false, false, true, {"Tink"}},
        {"a browser error",
         browserMark(),
         "Error detected — Bug #1 captured",
         true,
         false,
         false,
         {}},
        {"speech", spokenMark(), "Captured #1: Bug", true, false, false, {"Morse"}},
        {"a sweep", sweep, "Scanning the last 01:00 for bugs…", false, true, false, {"Tink"}},
    };
    settings.setPlayCaptureSound(true);
    settings.setBufferMinutes(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        library.setWholeBugs({});
        toasts.shown.clear();
        windows.quickWindows.clear();
        sounds.clear();

        const BugCapture saved = markAndSave(c.request);

        EXPECT_EQ(saved.number, 1);
        EXPECT_EQ(saved.autoTriggered.value_or(false), c.autoTriggered);
        EXPECT_EQ(saved.sweep.value_or(false), c.sweep);
        EXPECT_EQ(toastTitles(),
                  c.toastTitle.isEmpty() ? QStringList() : QStringList{c.toastTitle});
        EXPECT_EQ(windows.quickWindows.size(), c.window ? 1 : 0);
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(saved.status, BugStatus::queued());
        EXPECT_TRUE(waitsForAnalysis(saved.id));
    }
}

TEST_F(MarkingControllerTest, ASaveThatFailsMarksTheCaptureFailedUnlessAStopGaveUpOnIt)
{
    struct Case
    {
        const char *name;
        bool noSegments;
        bool exportFails;
        bool stopGaveUp;
        bool toast;
    };
    const Case cases[] = {
        {"no segments in the buffer", true, false, false, true},
        {"the clip cannot be cut", false, true, false, true},
        {"a stop gave up on it meanwhile", false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        library.setWholeBugs({});
        toasts.shown.clear();
        capture.exported.clear();
        if (c.noSegments)
            recorder->store = std::make_shared<SegmentStore>();
        else if (recorder->store->segments(-1e12, 1e12).isEmpty())
            recorder->addSegment(clock.hostTime() - 10, clock.hostTime() + 2);
        capture.exportError =
            c.exportFails ? std::optional(RecorderError::noFrames()) : std::nullopt;
        capture.holdExports = c.stopGaveUp;

        marking.markBug();
        const QUuid id = *marking.lastMarkedBugID();
        pass(1.1);
        if (c.stopGaveUp) {
            ASSERT_TRUE(test::waitFor([this] { return !capture.exported.isEmpty(); }));
            library.setBugStatus(id, BugStatus::failed("Stopped before the capture was saved"));
            capture.finishExports();
        }
        ASSERT_TRUE(test::waitFor([this] { return marking.pendingCaptureCount() == 0; }));

        const BugCapture left = *library.bug(id);
        EXPECT_EQ(left.status.state(), BugStatus::State::failed);
        EXPECT_FALSE(left.clip);
        EXPECT_FALSE(waitsForAnalysis(id));
        EXPECT_EQ(toastTitles(),
                  c.toast ? QStringList{QString("Capture #1 could not be saved")} : QStringList());
    }
}

// A full disk fails the save of a mark; the buffer still holds the footage
// from before, which is cut once writes work again.
TEST_F(MarkingControllerTest, ACaptureThatFailedWhileTheDiskWasFullIsSavedOnceThereIsSpace)
{
    struct Case
    {
        const char *name;
        bool writesFailing;
        bool deletedMeanwhile;
        bool savedAgain;
    };
    const Case cases[] = {
        {"failed while the disk was full", true, false, true},
        {"failed while writes worked", false, false, false},
        {"deleted while waiting for space", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        library.setWholeBugs({});
        recorder->store = std::make_shared<SegmentStore>();
        const SegmentInfo before = recorder->addSegment(clock.hostTime() - 10, clock.hostTime());
        if (c.writesFailing)
            marking.recordingWritesChanged(QStringLiteral("No space left on device"));
        capture.exportError = RecorderError::noFrames();

        marking.markBug();
        const QUuid id = *marking.lastMarkedBugID();
        pass(1.1);
        ASSERT_TRUE(test::waitFor([this] { return marking.pendingCaptureCount() == 0; }));
        ASSERT_EQ(library.bug(id)->status.state(), BugStatus::State::failed);
        // The buffer moves on meanwhile; the capture's footage stays.
        recorder->store->prune(0);
        EXPECT_EQ(recorder->store->segments(-1e12, 1e12).size(), c.writesFailing ? 1 : 0);
        if (c.deletedMeanwhile)
            library.setWholeBugs({});

        capture.exportError.reset();
        marking.recordingWritesChanged(std::nullopt);
        ASSERT_TRUE(test::waitFor([this] { return marking.pendingCaptureCount() == 0; }));

        const std::optional<BugCapture> left = library.bug(id);
        if (c.deletedMeanwhile) {
            EXPECT_FALSE(left);
        } else if (c.savedAgain) {
            EXPECT_EQ(left->status, BugStatus::queued());
            ASSERT_TRUE(left->clip);
            EXPECT_EQ(capture.exported, QList<SegmentInfo>{before});
        } else {
            EXPECT_EQ(left->status.state(), BugStatus::State::failed);
            EXPECT_FALSE(left->clip);
        }
        // Once saved or given up, the footage is let go.
        recorder->store->prune(0);
        EXPECT_TRUE(recorder->store->segments(-1e12, 1e12).isEmpty());
    }
}

TEST_F(MarkingControllerTest, ACaptureDeletedWhileItsClipIsCutLeavesNothingBehind)
{
    capture.holdExports = true;
    marking.markBug();
    const QUuid id = *marking.lastMarkedBugID();
    const BugCapture marked = *library.bug(id);
    pass(1.1);
    ASSERT_TRUE(test::waitFor([this] { return !capture.exported.isEmpty(); }));
    const QString folder = *store.bugFolderPath(marked, session);
    ASSERT_TRUE(QDir(folder).exists());

    // Gone from the library while its folder stays, and its events still held.
    library.setWholeBugs({});
    peers.captureEvents.keepEvents(id, {});
    capture.finishExports();
    ASSERT_TRUE(test::waitFor([this] { return marking.pendingCaptureCount() == 0; }));

    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_FALSE(peers.captureEvents.eventCache().contains(id));
    EXPECT_FALSE(library.bug(id));
    EXPECT_FALSE(waitsForAnalysis(id));
}

TEST_F(MarkingControllerTest, ACommitAnalysesAgainOnlyWhatTheRunDidNotSee)
{
    struct Case
    {
        const char *name;
        BugStatus status;
        CaptureAction action;
        QString note;
        bool edited;
        BugStatus::State stored;
        // Waits in the analysis queue before the commit, and leaves it.
        bool dequeued;
        // Queued for analysis again at once.
        bool reanalyzed;
        // Analysed again once its running analysis ends.
        bool afterRun;
        QString toast;
    };
    const Case cases[] = {
        {"queued, saved for later", BugStatus::queued(), CaptureAction::saveForLater, "", false,
         BugStatus::State::savedForLater, true, false, false, "Bug #1 saved for later"},
        {"still saving, saved for later", BugStatus::saving(), CaptureAction::saveForLater, "",
         false, BugStatus::State::saving, true, false, false, "Bug #1 saved for later"},
        {"a note while analysing", BugStatus::analyzing(), CaptureAction::issue, "Total is 0",
         false, BugStatus::State::analyzing, false, false, true, "Bug #1 captured ✓"},
        {"a note after the analysis", BugStatus::analyzed(), CaptureAction::issue, "Total is 0",
         false, BugStatus::State::queued, false, true, false, "Bug #1 captured ✓"},
        {"a note on an edited report", BugStatus::analyzed(), CaptureAction::issue, "Total is 0",
         true, BugStatus::State::analyzed, false, false, false, "Bug #1 captured ✓"},
        {"no note after the analysis", BugStatus::analyzed(), CaptureAction::issue, "", false,
         BugStatus::State::analyzed, false, false, false, "Bug #1 captured ✓"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        peers.analysis.setAnalysisRunner({});
        peers.analysis.setAnalysisPending({});
        peers.analysed.clear();
        toasts.shown.clear();
        BugCapture stored = test::writeCapture(store, session, 1, c.status, true);
        stored.reportEditedByUser = c.edited;
        library.setWholeBugs({stored});
        if (c.dequeued)
            peers.analysis.queueAnalysis(stored.id);
        if (c.status == BugStatus::analyzing()) {
            peers.analysis.runAnalysesInModel();
            peers.analysis.queueAnalysis(stored.id);
            ASSERT_EQ(peers.analysis.analysisActiveBugID(), stored.id);
        }
        library.setBugStatus(stored.id, c.status);
        QuickCaptureState state(stored.id, 1, QStringLiteral("Checkout"), 60);
        state.setNote(c.note);
        state.setSelection({c.action, false});

        marking.commitQuickCapture(state);

        const BugCapture committed = *library.bug(stored.id);
        EXPECT_EQ(committed.status.state(), c.stored);
        EXPECT_EQ(committed.action, c.action);
        EXPECT_EQ(committed.comment, c.note);
        EXPECT_EQ(test::readCapture(store, stored, session).value_or(BugCapture{}).comment, c.note);
        EXPECT_EQ(waitsForAnalysis(stored.id), c.reanalyzed);
        // The running analysis ends; what it did not see is analysed once more.
        ASSERT_TRUE(test::waitFor([this] {
            endAnalyses();
            return !peers.analysis.analysisActiveBugID();
        }));
        EXPECT_EQ(peers.analysed.count(stored.id) > 1, c.afterRun);
        EXPECT_EQ(toastTitles(), QStringList{c.toast});
    }
}

TEST_F(MarkingControllerTest, TheWindowsMarkupKeyTurnsDrawingOnOrOffOrOpensTheStrip)
{
    const BugCapture marked = test::writeCapture(store, session, 1, BugStatus::queued());
    library.setWholeBugs({marked});
    QuickWindowActions actions = marking.makeQuickWindowActions();
    QuickCaptureState state(marked.id, 1, QStringLiteral("Checkout"), 60);

    // Without a modifier the overlay goes after one sketch.
    actions.markup();
    EXPECT_TRUE(peers.markup.isDrawing());
    EXPECT_TRUE(peers.markup.sketchOnce());
    actions.markup();
    EXPECT_FALSE(peers.markup.isDrawing());

    const QRect key(10, 10, 20, 20);
    const QRect frame(0, 0, 400, 300);
    actions.openMarkupStrip(key, frame);
    ASSERT_EQ(windows.markupStrips.size(), 1);
    EXPECT_EQ(windows.markupStrips.first(), std::make_pair(key, frame));
    EXPECT_FALSE(peers.markup.isDrawing());

    // Not recording: the key asks for the overlay, which refuses with a beep.
    recording.setRecordingState(RecordingState::stopping);
    peers.markup.setSketchOnce(false);
    actions.openMarkupStrip(key, frame);
    EXPECT_EQ(windows.markupStrips.size(), 1);
    EXPECT_FALSE(peers.markup.isDrawing());
    EXPECT_TRUE(peers.markup.sketchOnce());
    EXPECT_EQ(beeps, 1);

    actions.toggleDictation(state);
    EXPECT_TRUE(state.isDictating());
    EXPECT_EQ(speech.voiceNotes.starts, 1);
}

TEST_F(MarkingControllerTest, TheLastMarkedCaptureTakesVoiceNotesUntilItIsDeleted)
{
    const BugCapture saved = markAndSave();

    voiceNotes.toggleVoiceNote();
    EXPECT_EQ(voiceNotes.voiceNoteBugID(), saved.id);
    speech.voiceNotes.cancel();
    voiceNotes.setVoiceNoteBugID(std::nullopt);

    ASSERT_TRUE(library.deleteBug(saved.id));
    EXPECT_FALSE(marking.lastMarkedBugID());
    toasts.shown.clear();
    voiceNotes.toggleVoiceNote();
    EXPECT_FALSE(voiceNotes.voiceNoteBugID());
    EXPECT_EQ(toastTitles(), QStringList{"No bug to attach the note to"});
}
