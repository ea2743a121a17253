// The recording on its own, over a small stand-in for the rest of the
// model: starting into a new session, the starts it refuses, a project's
// remembered source, stopping with captures still being saved, the fake
// recording and the quit's wait.

#include "app/recording/RecordingController.h"
#include "app/recording/ActiveRecording.h"
#include "capture/CaptureSources.h"
#include "capture/RecorderError.h"
#include "platform/defaults/UserDefaults.h"
#include "recording/FakeRecordingHub.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/RecordingFakes.h"
#include "support/TemporaryLibrary.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

QCoro::Task<void> quit(RecordingController *recording, double deadline, bool *done)
{
    co_await recording->stopForQuit(deadline);
    *done = true;
}

class RecordingControllerTest : public ::testing::Test
{
public:
    void SetUp() override { permissions.granted[PermissionKind::screenRecording] = true; }

    CaptureSource display() const { return CaptureSource{capture.content.displays.first()}; }

    // A recording of the display with the lists already read.
    void startDisplayRecording()
    {
        recording.loadAvailableContent();
        recording.startRecording(display());
        ASSERT_EQ(hub.state, RecordingState::recording);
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
        return capture;
    }

    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::ManualClock clock;
    test::ManualTimers timers;
    test::FakeCapture capture;
    test::FakeInput input;
    test::FakePermissions permissions;
    test::FakeHotKeys hotKeys;
    test::FakeToasts toasts;
    test::FakeRecordingHub hub;
    ActiveRecording active;
    RecordingController recording{
        hub,    active, store, settings, {&capture, &input, &permissions, &hotKeys, &toasts},
        timers, clock};
};

} // namespace

TEST_F(RecordingControllerTest, AFirstStartMakesAProjectAndASessionAndStartsWhatRunsBeside)
{
    startDisplayRecording();

    ASSERT_EQ(hub.projects.size(), 1);
    const Project project = hub.projects.first();
    EXPECT_EQ(project.name, "My Project");
    EXPECT_EQ(hub.activeProjectID, project.id);
    EXPECT_EQ(project.sourceKey, CaptureSources::key(display()));
    EXPECT_EQ(project.sourceDescription, capture.content.label(display()));

    ASSERT_EQ(hub.sessions.size(), 1);
    const Session session = hub.sessions.first();
    EXPECT_EQ(hub.sessionID, session.id);
    EXPECT_EQ(session.projectID, project.id);
    EXPECT_EQ(session.sourceDescription, capture.content.label(display()));
    EXPECT_TRUE(QFileInfo::exists(*store.sessionFolder(session) + "/session.json"));

    EXPECT_EQ(hub.states, (QList{RecordingState::starting, RecordingState::recording}));
    EXPECT_EQ(hub.source, display());
    EXPECT_TRUE(active.hasRecorder());
    EXPECT_TRUE(capture.last->running);
    EXPECT_TRUE(input.running);
    EXPECT_TRUE(recording.inputLoggingActive());
    EXPECT_EQ(recording.recordingStartHost(), clock.hostTime());
    // Talk to capture is on by default, so narration runs beside.
    EXPECT_EQ(hub.calls, (QStringList{"browser on", "auto-mark reset", "narration on"}));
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
        hub.calls.clear();
        settings.setNarrateSessions(c.narrate);
        settings.setHandsFreeCapture(c.handsFree);
        startDisplayRecording();
        EXPECT_EQ(hub.calls.contains("narration on"), c.narrates);
        recording.stopRecording();
        ASSERT_EQ(hub.state, RecordingState::idle);
    }
}

TEST_F(RecordingControllerTest, ARefusedOrFailedStartLeavesNothingRunning)
{
    struct Case
    {
        const char *name;
        std::function<void(RecordingControllerTest &)> arrange;
        QStringList toasts;
        std::optional<Key> problem;
        bool error;
    };
    const QList<Case> cases = {
        {"while stopping",
         [](auto &t) { t.hub.state = RecordingState::stopping; },
         {"Still finishing the last recording"},
         std::nullopt,
         false},
        {"while captures are saved",
         [](auto &t) { t.hub.pendingCaptures = 1; },
         {"Still finishing the last recording"},
         std::nullopt,
         false},
        {"while starting",
         [](auto &t) { t.hub.state = RecordingState::starting; },
         {},
         std::nullopt,
         false},
        {"without the screen",
         [](auto &t) { t.permissions.granted[PermissionKind::screenRecording] = false; },
         {},
         Key::screenRecording,
         true},
        {"when the recorder fails",
         [](auto &t) { t.capture.startError = RecorderError::noDisplays(); },
         {"Couldn't start recording"},
         std::nullopt,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture logs;
        test::FakeRecordingHub stand;
        hub = stand;
        toasts.shown.clear();
        permissions.granted[PermissionKind::screenRecording] = true;
        capture.startError.reset();
        c.arrange(*this);
        const RecordingState before = hub.state;

        recording.loadAvailableContent();
        recording.startRecording(display());

        EXPECT_EQ(toastTitles(), c.toasts);
        EXPECT_EQ(hub.problems.keys(), c.problem ? QList{*c.problem} : QList<Key>());
        EXPECT_EQ(bool(recording.lastError()), c.error);
        EXPECT_FALSE(active.hasRecorder());
        EXPECT_FALSE(input.running);
        EXPECT_TRUE(hub.sessions.isEmpty());
        EXPECT_EQ(hub.state, c.error ? RecordingState::idle : before);
    }
}

TEST_F(RecordingControllerTest, AStartReadsTheListsFirstAndADoublePressStartsOnce)
{
    recording.startRecording(display());
    recording.startRecording(display());
    EXPECT_EQ(hub.state, RecordingState::idle);

    ASSERT_TRUE(test::waitFor([this] { return hub.state == RecordingState::recording; }));
    EXPECT_TRUE(active.availableContent());
    EXPECT_EQ(capture.options.size(), 1);
    EXPECT_EQ(hub.sessions.size(), 1);
}

TEST_F(RecordingControllerTest, AStartDuringTheLibraryLoadWaitsForTheLibrary)
{
    hub.loadingLibrary = true;
    recording.loadAvailableContent();
    recording.startRecording(display());
    EXPECT_EQ(hub.state, RecordingState::idle);
    EXPECT_FALSE(capture.last);

    hub.finishLibraryLoad();
    EXPECT_EQ(hub.state, RecordingState::recording);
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
        test::FakeRecordingHub stand;
        hub = stand;
        Project project;
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Shop");
        project.sourceKey = c.sourceKey;
        hub.addActiveProject(project);

        recording.startRecordingWithProjectSource();
        if (c.switchProject)
            hub.activeProjectID = QUuid::createUuid();
        // The lists are in once the permissions are read again with them.
        if (!c.sourceKey.isEmpty()) {
            ASSERT_TRUE(test::waitFor([this] { return hub.permissionReads > 0; }));
        }

        EXPECT_EQ(hub.state == RecordingState::recording, c.records);
        EXPECT_EQ(hub.sourcePickerRequests, c.pickerRequests);
        if (hub.state == RecordingState::recording)
            recording.stopRecording();
    }
}

TEST_F(RecordingControllerTest, AStopWaitsBoundedForSavesThenClosesTheSession)
{
    startDisplayRecording();
    const QUuid sessionID = *hub.sessionID;
    const BugCapture ours = savingCapture(sessionID);
    const BugCapture other = savingCapture(QUuid::createUuid());
    hub.captures = {ours, other};
    hub.pendingCaptures = 1;
    hub.calls.clear();

    auto stop = recording.stopRecording();
    EXPECT_EQ(hub.state, RecordingState::stopping);
    EXPECT_FALSE(input.running);
    EXPECT_FALSE(recording.inputLoggingActive());
    EXPECT_FALSE(capture.last->running);
    EXPECT_EQ(hub.calls,
              (QStringList{"voice note done", "narration off", "tools away", "browser off"}));

    pass(RecordingController::pendingCaptureWaitLimit - 1);
    EXPECT_EQ(hub.state, RecordingState::stopping);
    EXPECT_TRUE(hub.failed.isEmpty());
    pass(1.5);

    EXPECT_EQ(hub.state, RecordingState::idle);
    EXPECT_EQ(hub.failed.keys(), QList{ours.id});
    EXPECT_TRUE(hub.session(sessionID)->endedAt);
    EXPECT_FALSE(hub.sessionID);
    EXPECT_FALSE(hub.source);
    EXPECT_FALSE(active.hasRecorder());
    EXPECT_FALSE(recording.recordingStartHost());
    EXPECT_EQ(recording.bufferedSeconds(), 0);
    EXPECT_TRUE(hub.calls.contains("drawings cleared"));
}

TEST_F(RecordingControllerTest, AStreamThatEndsByItselfSaysWhyAndStops)
{
    startDisplayRecording();
    capture.last->onStreamStopped(QStringLiteral("the window closed"));

    EXPECT_EQ(hub.state, RecordingState::idle);
    EXPECT_EQ(recording.lastError(), "Recording stopped: the window closed");

    // Once stopped, a late report changes nothing.
    recording.setLastError(std::nullopt);
    recording.handleStreamStopped(std::nullopt);
    EXPECT_FALSE(recording.lastError());
}

TEST_F(RecordingControllerTest, AFakeRecordingRunsTheInterfaceWithoutARecorder)
{
    hub.pendingCaptures = 1;
    recording.startFakeRecording();
    EXPECT_EQ(hub.state, RecordingState::idle);

    hub.pendingCaptures = 0;
    recording.startFakeRecording();
    EXPECT_EQ(hub.state, RecordingState::recording);
    EXPECT_TRUE(active.isFakeRecording());
    EXPECT_FALSE(active.hasRecorder());
    EXPECT_EQ(toastTitles(), QStringList{"Fake recording"});
    pass(2.05);
    EXPECT_NEAR(recording.recordedElapsedSeconds(), 2.0, 0.01);

    recording.stopRecording();
    EXPECT_EQ(hub.state, RecordingState::idle);
    EXPECT_FALSE(active.isFakeRecording());
    EXPECT_EQ(recording.recordedElapsedSeconds(), 0);
}

TEST_F(RecordingControllerTest, TheQuitStopsTheRecordingAndWaitsNoLongerThanItsDeadline)
{
    // A recording whose last capture is saved in time.
    startDisplayRecording();
    hub.pendingCaptures = 1;
    bool done = false;
    quit(&recording, clock.hostTime() + 5, &done);
    pass(4.5);
    EXPECT_FALSE(done);
    EXPECT_EQ(hub.state, RecordingState::stopping);
    hub.pendingCaptures = 0;
    pass(0.5);
    EXPECT_TRUE(done);
    EXPECT_EQ(hub.state, RecordingState::idle);

    // A stop that never ends: the quit goes on at its deadline.
    hub.state = RecordingState::stopping;
    done = false;
    quit(&recording, clock.hostTime() + 5, &done);
    pass(4.5);
    EXPECT_FALSE(done);
    pass(0.7);
    EXPECT_TRUE(done);
}
