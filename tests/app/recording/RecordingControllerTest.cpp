// The recording over a library in a temporary folder and the real features
// it runs beside: starting into a new session, the starts it refuses, a
// project's remembered source, stopping with captures still being saved,
// the fake recording and the quit's wait.

#include "app/recording/RecordingController.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/library/BugListController.h"
#include "app/marking/MarkingController.h"
#include "app/markup/MarkupController.h"
#include "app/narration/NarrationController.h"
#include "app/narration/VoiceNoteController.h"
#include "capture/CaptureSources.h"
#include "capture/RecorderError.h"
#include "support/AppFakes.h"
#include "support/LogCapture.h"
#include "support/RecordingPeers.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

QCoro::Task<void> quit(RecordingController *recording, double deadline, bool *done)
{
    co_await recording->stopForQuit(deadline);
    *done = true;
}

class RecordingControllerTest : public ::testing::Test, public test::RecordingPeers
{
public:
    RecordingControllerTest()
    {
        QObject::connect(&activeRecording, &ActiveRecording::recordingStateChanged, &recording,
                         [this] { states.append(activeRecording.recordingState()); });
        QObject::connect(&recording, &RecordingController::sourcePickerRequested, &recording,
                         [this] { ++sourcePickerRequests; });
        // What the features beside do, in the order they do it.
        QObject::connect(&browserCapture(), &BrowserCaptureController::lastAutoMarkHostChanged,
                         &recording, [this] {
                             if (browserCapture().lastAutoMarkHost() == 0)
                                 calls.append("auto-mark reset");
                         });
        QObject::connect(&browserCapture(), &BrowserCaptureController::browserConnectedChanged,
                         &recording, [this] {
                             if (!browserCapture().browserConnected())
                                 calls.append("browser off");
                         });
        QObject::connect(&narration(), &NarrationController::activeNarrationSessionIDChanged,
                         &recording, [this] {
                             calls.append(narration().activeNarrationSessionID() ? "narration on"
                                                                                 : "narration off");
                         });
        QObject::connect(&markup(), &MarkupController::isDrawingChanged, &recording, [this] {
            if (!markup().isDrawing())
                calls.append("tools away");
        });
        QObject::connect(&voiceNotes(), &VoiceNoteController::voiceNoteBugIDChanged, &recording,
                         [this] {
                             if (!voiceNotes().voiceNoteBugID())
                                 calls.append("voice note done");
                         });
    }

    void SetUp() override { permissionProbe.granted[PermissionKind::screenRecording] = true; }

    CaptureSource display() const { return CaptureSource{capture.content.displays.first()}; }

    // A recording of the display with the lists already read.
    void startDisplayRecording()
    {
        recording.loadAvailableContent();
        recording.startRecording(display());
        ASSERT_EQ(activeRecording.recordingState(), RecordingState::recording);
    }

    // Lets seconds pass on the clock and the timers, the event loop turning.
    void pass(double seconds)
    {
        const double step = 0.1;
        for (double passed = 0; passed < seconds - 1e-9; passed += step) {
            clock.advance(step);
            timers.advance(step);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
    }

    QStringList toastTitles() const
    {
        QStringList titles;
        for (const Toast &toast : toasts.shown)
            titles.append(toast.title);
        return titles;
    }

    BugCapture savingCapture(const QUuid &sessionID) const
    {
        BugCapture capture;
        capture.id = QUuid::createUuid();
        capture.sessionID = sessionID;
        capture.createdAt = clock.now();
        capture.status = BugStatus::saving();
        capture.folderName = QStringLiteral("bug-01_") + capture.id.toString(QUuid::Id128).left(8);
        return capture;
    }

    // Back to no recording, no project, nothing saving and nothing said.
    void resetToIdle()
    {
        activeRecording.setRecordingState(RecordingState::idle);
        marking().setPendingCaptureCount(0);
        library.setProjects({});
        library.setActiveProjectID(std::nullopt);
        library.setSessions({});
        toasts.shown.clear();
        windows.setupSteps.clear();
        sourcePickerRequests = 0;
    }

    test::FakeHotKeys hotKeys;
    test::FakeToasts toasts;
    QList<RecordingState> states;
    QStringList calls;
    int sourcePickerRequests = 0;
    RecordingController recording{
        library,
        activeRecording,
        problems,
        RecordingController::Features{libraryHealth, permissions, bugList(), voiceNotes(),
                                      browserCapture(), markup(), narration(), marking()},
        settings,
        {&capture, &input, &permissionProbe, &hotKeys, &toasts},
        timers,
        clock};
};

} // namespace

TEST_F(RecordingControllerTest, AFirstStartMakesAProjectAndASessionAndStartsWhatRunsBeside)
{
    browserCapture().setLastAutoMarkHost(5);
    startDisplayRecording();

    ASSERT_EQ(library.projects().size(), 1);
    const Project project = library.projects().first();
    EXPECT_EQ(project.name, "My Project");
    EXPECT_EQ(library.activeProjectID(), project.id);
    EXPECT_EQ(project.sourceKey, CaptureSources::key(display()));
    EXPECT_EQ(project.sourceDescription, capture.content.label(display()));
    EXPECT_EQ(store.loadProjects(), library.projects());

    ASSERT_EQ(library.sessions().size(), 1);
    const Session session = library.sessions().first();
    EXPECT_EQ(activeRecording.activeSessionID(), session.id);
    EXPECT_EQ(bugList().selectedSessionID(), session.id);
    EXPECT_EQ(session.projectID, project.id);
    EXPECT_EQ(session.sourceDescription, capture.content.label(display()));
    EXPECT_TRUE(QFileInfo::exists(*store.sessionFolder(session) + "/session.json"));

    EXPECT_EQ(states, (QList{RecordingState::starting, RecordingState::recording}));
    EXPECT_EQ(activeRecording.activeSource(), display());
    EXPECT_TRUE(activeRecording.hasRecorder());
    EXPECT_TRUE(capture.last->running);
    EXPECT_TRUE(input.running);
    EXPECT_TRUE(recording.inputLoggingActive());
    EXPECT_EQ(recording.recordingStartHost(), clock.hostTime());
    // The browser follows the recorded display; talk to capture is on by
    // default, so narration runs beside.
    EXPECT_TRUE(bridge.running);
    EXPECT_EQ(bridge.startedPorts, QList<int>{int(settings.browserDebuggingPort())});
    EXPECT_EQ(calls, (QStringList{"auto-mark reset", "narration on"}));
    EXPECT_EQ(speech.narration.startedPaths.size(), 1);
    EXPECT_EQ(toastTitles(), QStringList{"Recording Main Screen"});
    EXPECT_EQ(settings.lastSourceKey(), CaptureSources::key(display()));

    // The buffer fills with the elapsed time, up to its length.
    settings.setBufferMinutes(1);
    pass(3.05);
    EXPECT_NEAR(recording.recordedElapsedSeconds(), 3.0, 0.01);
    EXPECT_NEAR(recording.bufferedSeconds(), 3.0, 0.01);
    clock.advance(100);
    recording.bufferTick();
    EXPECT_EQ(recording.bufferedSeconds(), 60.0);
}

TEST_F(RecordingControllerTest, NarrationStartsWithTheRecordingWhenEitherSettingAsks)
{
    struct Case
    {
        bool narrate;
        bool handsFree;
        bool narrates;
    };
    for (const Case &c : {Case{false, false, false}, Case{true, false, true},
                          Case{false, true, true}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.narrate << c.handsFree);
        calls.clear();
        settings.setNarrateSessions(c.narrate);
        settings.setHandsFreeCapture(c.handsFree);
        startDisplayRecording();
        EXPECT_EQ(calls.contains("narration on"), c.narrates);
        recording.stopRecording();
        ASSERT_EQ(activeRecording.recordingState(), RecordingState::idle);
    }
}

TEST_F(RecordingControllerTest, ARefusedOrFailedStartLeavesNothingRunning)
{
    struct Case
    {
        const char *name;
        std::function<void(RecordingControllerTest &)> arrange;
        QStringList toasts;
        // The screen recording problem: setup opens at its permissions.
        bool screenProblem;
        bool error;
    };
    const QList<Case> cases = {
        {"while stopping",
         [](auto &t) { t.activeRecording.setRecordingState(RecordingState::stopping); },
         {"Still finishing the last recording"},
         false,
         false},
        {"while captures are saved",
         [](auto &t) { t.marking().setPendingCaptureCount(1); },
         {"Still finishing the last recording"},
         false,
         false},
        {"while starting",
         [](auto &t) { t.activeRecording.setRecordingState(RecordingState::starting); },
         {},
         false,
         false},
        {"without the screen",
         [](auto &t) { t.permissionProbe.granted[PermissionKind::screenRecording] = false; },
         {},
         true,
         true},
        {"when the recorder fails",
         [](auto &t) { t.capture.startError = RecorderError::noDisplays(); },
         {"Couldn't start recording"},
         false,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture logs;
        resetToIdle();
        permissionProbe.granted[PermissionKind::screenRecording] = true;
        capture.startError.reset();
        c.arrange(*this);
        const RecordingState before = activeRecording.recordingState();

        recording.loadAvailableContent();
        recording.startRecording(display());

        EXPECT_EQ(toastTitles(), c.toasts);
        EXPECT_EQ(windows.setupSteps,
                  c.screenProblem ? QList{OnboardingStep::permissions} : QList<OnboardingStep>());
        EXPECT_TRUE(problems.problems().isEmpty());
        EXPECT_EQ(bool(recording.lastError()), c.error);
        EXPECT_FALSE(activeRecording.hasRecorder());
        EXPECT_FALSE(input.running);
        EXPECT_TRUE(library.sessions().isEmpty());
        EXPECT_EQ(activeRecording.recordingState(), c.error ? RecordingState::idle : before);
    }
}

TEST_F(RecordingControllerTest, AStartReadsTheListsFirstAndADoublePressStartsOnce)
{
    recording.startRecording(display());
    recording.startRecording(display());
    EXPECT_EQ(activeRecording.recordingState(), RecordingState::idle);

    ASSERT_TRUE(test::waitFor(
        [this] { return activeRecording.recordingState() == RecordingState::recording; }));
    EXPECT_TRUE(activeRecording.availableContent());
    EXPECT_EQ(capture.options.size(), 1);
    EXPECT_EQ(library.sessions().size(), 1);
}

TEST_F(RecordingControllerTest, AStartDuringTheLibraryLoadWaitsForTheLibrary)
{
    recording.setLibraryLoading(true);
    recording.loadAvailableContent();
    recording.startRecording(display());
    EXPECT_EQ(activeRecording.recordingState(), RecordingState::idle);
    EXPECT_FALSE(capture.last);

    recording.setLibraryLoading(false);
    EXPECT_EQ(activeRecording.recordingState(), RecordingState::recording);
}

TEST_F(RecordingControllerTest, TheProjectsSourceIsRecordedWhenOnScreenElseTheUserChooses)
{
    struct Case
    {
        const char *name;
        QString sourceKey;
        bool switchProject;
        bool records;
        int pickerRequests;
    };
    const QString onScreen = CaptureSources::key(display());
    const QList<Case> cases = {
        {"no source remembered", {}, false, false, 1},
        {"source on screen", onScreen, false, true, 0},
        {"source gone", QStringLiteral("window:gone"), false, false, 1},
        {"project switched meanwhile", onScreen, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetToIdle();
        Project project;
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Shop");
        project.sourceKey = c.sourceKey;
        Project other = project;
        other.id = QUuid::createUuid();
        other.name = QStringLiteral("Other");
        library.setProjects({project, other});
        library.setActiveProjectID(project.id);
        permissions.setPermissionStatus({});

        recording.startRecordingWithProjectSource();
        if (c.switchProject)
            library.setActiveProjectID(other.id);
        // The lists are in once the permissions are read again with them.
        if (!c.sourceKey.isEmpty()) {
            ASSERT_TRUE(
                test::waitFor([this] { return !permissions.permissionStatus().isEmpty(); }));
        }

        EXPECT_EQ(activeRecording.recordingState() == RecordingState::recording, c.records);
        EXPECT_EQ(sourcePickerRequests, c.pickerRequests);
        if (activeRecording.recordingState() == RecordingState::recording)
            recording.stopRecording();
    }
}

// A Wayland session's desktop asks what to share in a dialog of its own: no
// list of Tollix's, and the desktop's answer is kept per project so that the
// dialog asks once.
TEST_F(RecordingControllerTest, WhereTheDesktopAsksWhatToShareEachProjectKeepsItsAnswer)
{
    capture.desktopChooses = true;
    Project shop;
    shop.id = QUuid::createUuid();
    shop.name = QStringLiteral("Shop");
    shop.sourceKey = QStringLiteral("window:gone");
    Project other = shop;
    other.id = QUuid::createUuid();
    other.name = QStringLiteral("Other");
    other.sourceKey.clear();
    library.setProjects({shop, other});

    struct Step
    {
        const char *name;
        const Project &project;
        QString tokenGiven;
        QString tokenReturned;
    };
    const QList<Step> steps = {
        {"first share of a project", shop, {}, QStringLiteral("shop-1")},
        {"the project's kept answer", shop, QStringLiteral("shop-1"), QStringLiteral("shop-2")},
        {"another project asks afresh", other, {}, QStringLiteral("other-1")},
        {"each token is used once", shop, QStringLiteral("shop-2"), QStringLiteral("shop-3")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        library.setActiveProjectID(step.project.id);
        recording.startRecordingWithProjectSource();
        ASSERT_TRUE(test::waitFor(
            [this] { return activeRecording.recordingState() == RecordingState::recording; }));
        EXPECT_EQ(sourcePickerRequests, 0);
        ASSERT_TRUE(capture.last->started);
        EXPECT_EQ(*capture.last->started, RecordingController::screenShareSource());
        EXPECT_EQ(capture.last->shareToken, step.tokenGiven);
        ASSERT_TRUE(capture.last->keepShareToken);
        capture.last->keepShareToken(step.tokenReturned);
        EXPECT_EQ(settings.screenShareToken(step.project.id.toString()), step.tokenReturned);
        recording.stopRecording();
        ASSERT_TRUE(test::waitFor(
            [this] { return activeRecording.recordingState() == RecordingState::idle; }));
    }
    EXPECT_EQ(settings.screenShareToken(other.id.toString()), QStringLiteral("other-1"));
    // A source picked from a list records the desktop's share all the same.
    recording.startRecording(display());
    ASSERT_TRUE(capture.last->started);
    EXPECT_EQ(*capture.last->started, RecordingController::screenShareSource());
    recording.stopRecording();
}

TEST_F(RecordingControllerTest, AStopWaitsBoundedForSavesThenClosesTheSession)
{
    startDisplayRecording();
    const QUuid sessionID = *activeRecording.activeSessionID();
    const BugCapture ours = savingCapture(sessionID);
    const BugCapture other = savingCapture(QUuid::createUuid());
    library.setWholeBugs({ours, other});
    marking().setPendingCaptureCount(1);
    // Running beside: a voice note on the capture, a drawing, the browser.
    voiceNotes().toggleVoiceNote(ours.id);
    ASSERT_TRUE(voiceNotes().isRecordingVoiceNote());
    markup().setDrawingActive(true);
    browserCapture().handleConnectionChanged(1);
    calls.clear();

    auto stop = recording.stopRecording();
    EXPECT_EQ(activeRecording.recordingState(), RecordingState::stopping);
    EXPECT_FALSE(input.running);
    EXPECT_FALSE(recording.inputLoggingActive());
    EXPECT_FALSE(capture.last->running);
    EXPECT_EQ(calls,
              (QStringList{"voice note done", "narration off", "tools away", "browser off"}));
    EXPECT_EQ(library.bug(ours.id)->voiceNoteFileName, "voice-note.m4a");
    EXPECT_FALSE(speech.narration.running);
    EXPECT_FALSE(narration().handsFreeActive());
    EXPECT_FALSE(bridge.running);

    pass(RecordingController::pendingCaptureWaitLimit - 1);
    EXPECT_EQ(activeRecording.recordingState(), RecordingState::stopping);
    EXPECT_EQ(library.bug(ours.id)->status, BugStatus::saving());
    pass(1.5);

    EXPECT_EQ(activeRecording.recordingState(), RecordingState::idle);
    EXPECT_EQ(
        library.bug(ours.id)->status,
        BugStatus::failed(QStringLiteral("Recording was not saved (app quit during capture)")));
    EXPECT_EQ(library.bug(other.id)->status, BugStatus::saving());
    EXPECT_TRUE(library.session(sessionID)->endedAt);
    EXPECT_FALSE(activeRecording.activeSessionID());
    EXPECT_FALSE(activeRecording.activeSource());
    EXPECT_FALSE(activeRecording.hasRecorder());
    EXPECT_FALSE(recording.recordingStartHost());
    EXPECT_EQ(recording.bufferedSeconds(), 0);
    EXPECT_GE(overlays.clears, 1) << "the drawings are cleared";
}

TEST_F(RecordingControllerTest, AStreamThatEndsByItselfSaysWhyAndStops)
{
    startDisplayRecording();
    capture.last->onStreamStopped(QStringLiteral("the window closed"));

    EXPECT_EQ(activeRecording.recordingState(), RecordingState::idle);
    EXPECT_EQ(recording.lastError(), "Recording stopped: the window closed");

    // Once stopped, a late report changes nothing.
    recording.setLastError(std::nullopt);
    recording.handleStreamStopped(std::nullopt);
    EXPECT_FALSE(recording.lastError());
}

TEST_F(RecordingControllerTest, AFakeRecordingRunsTheInterfaceWithoutARecorder)
{
    marking().setPendingCaptureCount(1);
    recording.startFakeRecording();
    EXPECT_EQ(activeRecording.recordingState(), RecordingState::idle);

    marking().setPendingCaptureCount(0);
    recording.startFakeRecording();
    EXPECT_EQ(activeRecording.recordingState(), RecordingState::recording);
    EXPECT_TRUE(activeRecording.isFakeRecording());
    EXPECT_FALSE(activeRecording.hasRecorder());
    EXPECT_EQ(toastTitles(), QStringList{"Fake recording"});
    pass(2.05);
    EXPECT_NEAR(recording.recordedElapsedSeconds(), 2.0, 0.01);

    recording.stopRecording();
    EXPECT_EQ(activeRecording.recordingState(), RecordingState::idle);
    EXPECT_FALSE(activeRecording.isFakeRecording());
    EXPECT_EQ(recording.recordedElapsedSeconds(), 0);
}

TEST_F(RecordingControllerTest, TheQuitStopsTheRecordingAndWaitsNoLongerThanItsDeadline)
{
    // A recording whose last capture is saved in time.
    startDisplayRecording();
    marking().setPendingCaptureCount(1);
    bool done = false;
    quit(&recording, clock.hostTime() + 5, &done);
    pass(4.5);
    EXPECT_FALSE(done);
    EXPECT_EQ(activeRecording.recordingState(), RecordingState::stopping);
    marking().setPendingCaptureCount(0);
    pass(0.5);
    EXPECT_TRUE(done);
    EXPECT_EQ(activeRecording.recordingState(), RecordingState::idle);

    // A stop that never ends: the quit goes on at its deadline.
    activeRecording.setRecordingState(RecordingState::stopping);
    done = false;
    quit(&recording, clock.hostTime() + 5, &done);
    pass(4.5);
    EXPECT_FALSE(done);
    pass(0.7);
    EXPECT_TRUE(done);

    // A recording whose capture is never saved and whose recorder never
    // finishes filing: the quit's deadline holds, not the stop's own limit.
    resetToIdle();
    startDisplayRecording();
    capture.last->holdsStop = true;
    marking().setPendingCaptureCount(1);
    done = false;
    quit(&recording, clock.hostTime() + 5, &done);
    pass(5.3);
    EXPECT_TRUE(done);
}

TEST_F(RecordingControllerTest, AStopWaitsBoundedForTheRecorderToFileItsLastSegment)
{
    for (const bool filedInTime : {true, false}) {
        SCOPED_TRACE(filedInTime ? "filed in time" : "filed after the limit");
        resetToIdle();
        startDisplayRecording();
        test::FakeRecorder &recorder = *capture.last;
        recorder.holdsStop = true;
        recorder.addSegment(clock.hostTime() - 4, clock.hostTime() - 2);

        auto stop = recording.stopRecording();
        pass(filedInTime ? 3 : RecordingController::pendingCaptureWaitLimit + 0.5);
        EXPECT_EQ(activeRecording.recordingState(),
                  filedInTime ? RecordingState::stopping : RecordingState::idle);
        recorder.addSegment(clock.hostTime() - 2, clock.hostTime());
        recorder.heldStop->finish();
        pass(0.5);

        EXPECT_EQ(activeRecording.recordingState(), RecordingState::idle);
        EXPECT_TRUE(recorder.store->segments(-1e12, 1e12).isEmpty())
            << "a segment filed after the stop stays behind";
    }
}
