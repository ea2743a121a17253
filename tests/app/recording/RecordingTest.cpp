#include "app/browser/BrowserCaptureController.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/markup/MarkupController.h"
#include "app/narration/NarrationController.h"
#include "app/recording/ActiveRecording.h"
#include "support/LogCapture.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include "capture/CaptureSources.h"
#include "capture/RecorderError.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

class Recording : public test::ModelFixture
{
protected:
    std::optional<Session> readSession(const Session &session) const
    {
        QFile file(*store->sessionFolder(session) + "/session.json");
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return Session::fromJson(QJsonDocument::fromJson(file.readAll()).object());
    }

    // Everything a recording sets that its end must put back, as one line
    // of readable fields so a difference names its field.
    std::string recordingTraces()
    {
        const AppModel &m = model();
        const auto flag = [](const char *name, bool value) {
            return QString::fromUtf8(name) + (value ? ": yes" : ": no");
        };
        const QStringList fields = {
            QStringLiteral("state: %1").arg(int(m.activeRecording().recordingState())),
            flag("fake", m.activeRecording().isFakeRecording()),
            flag("recorder", m.activeRecording().hasRecorder()),
            flag("source", bool(m.activeRecording().activeSource())),
            flag("active session", bool(m.activeRecording().activeSessionID())),
            flag("start time", bool(m.recording().recordingStartHost())),
            QStringLiteral("buffered: %1").arg(m.recording().bufferedSeconds()),
            QStringLiteral("elapsed: %1").arg(m.recording().recordedElapsedSeconds()),
            flag("input logging", m.recording().inputLoggingActive()),
            flag("input monitor", input.running),
            flag("frozen", m.markup().isFrozen()),
            flag("drawing", m.markup().isDrawing()),
            flag("hands-free", m.narration().handsFreeActive()),
            flag("browser", m.browserCapture().browserConnected()),
        };
        return fields.join(QStringLiteral(", ")).toStdString();
    }
};

} // namespace

TEST_F(Recording, AStartRecordsTheDisplayIntoANewSession)
{
    settings.setBufferMinutes(2);
    settings.setSegmentSeconds(6);
    AppModel &m = model();
    startDisplayRecording();

    ASSERT_TRUE(capture.last);
    EXPECT_TRUE(capture.last->running);
    EXPECT_EQ(capture.options.last().bufferSeconds, 120.0);
    EXPECT_TRUE(capture.options.last().showsCursor);
    ASSERT_TRUE(input.startOptions);
    EXPECT_EQ(input.startOptions->retentionSeconds, 120.0 + 12.0 + 60.0);
    EXPECT_FALSE(input.startOptions->typingBundleID);
    EXPECT_TRUE(m.recording().inputLoggingActive());

    ASSERT_EQ(m.library().sessions().size(), 1);
    const Session session = m.library().sessions().first();
    EXPECT_EQ(m.activeRecording().activeSessionID(), session.id);
    EXPECT_EQ(m.bugList().selectedSessionID(), session.id);
    EXPECT_TRUE(session.name.startsWith("Session "));
    EXPECT_EQ(session.sourceDescription,
              m.activeRecording().availableContent()->label(*m.activeRecording().activeSource()));
    const auto onDisk = readSession(session);
    ASSERT_TRUE(onDisk);
    EXPECT_FALSE(onDisk->endedAt);

    // Without a project the recording makes one for itself.
    ASSERT_EQ(m.library().projects().size(), 1);
    EXPECT_EQ(m.library().projects().first().name, "My Project");
    EXPECT_EQ(session.projectID, m.library().projects().first().id);
    EXPECT_EQ(m.library().projects().first().sourceKey, "display:screen-0");
    EXPECT_EQ(settings.lastSourceKey(), "display:screen-0");

    ASSERT_FALSE(toasts.shown.isEmpty());
    EXPECT_EQ(toasts.shown.last().title, "Recording Main Screen");
    EXPECT_TRUE(toasts.shown.last().subtitle->endsWith(" whenever you see a bug"));

    EXPECT_EQ(m.recording().recordedElapsedSeconds(), 0.0);
    clock.advance(1.0);
    timers.advance(1.0);
    EXPECT_NEAR(m.recording().recordedElapsedSeconds(), 1.0, 1e-6);
    EXPECT_NEAR(m.recording().bufferedSeconds(), 1.0, 1e-6);
}

TEST_F(Recording, TheBufferTickCountsElapsedAndBufferedTime)
{
    struct Case
    {
        double hostOffset;
        double elapsed;
        double buffered;
    };
    const Case cases[] = {{300, 300, 120}, {30, 30, 30}, {-5, 0, 0}};
    settings.setBufferMinutes(2);
    AppModel &m = model();
    startDisplayRecording();
    const double start = *m.recording().recordingStartHost();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hostOffset);
        clock.setHostTime(start + c.hostOffset);
        m.recording().bufferTick();
        EXPECT_EQ(m.recording().recordedElapsedSeconds(), c.elapsed);
        EXPECT_EQ(m.recording().bufferedSeconds(), c.buffered);
    }
}

TEST_F(Recording, AStartIsRefusedWhileTheLastRecordingIsBusy)
{
    struct Case
    {
        const char *name;
        RecordingState state;
        qint64 pending;
        bool fake;
        bool toast;
    };
    const Case cases[] = {
        {"recording", RecordingState::recording, 0, false, false},
        {"starting", RecordingState::starting, 0, false, false},
        {"fake recording", RecordingState::recording, 0, true, false},
        {"stopping", RecordingState::stopping, 0, false, true},
        {"idle with a capture saving", RecordingState::idle, 1, false, true},
        {"recording with a capture saving", RecordingState::recording, 2, false, true},
    };
    permissions.granted[PermissionKind::screenRecording] = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        toasts.shown.clear();
        capture.options.clear();
        AppModel &m = model();
        m.activeRecording().setRecordingState(c.state);
        m.marking().setPendingCaptureCount(c.pending);
        m.activeRecording().setIsFakeRecording(c.fake);

        m.recording().startRecording(CaptureSource{capture.content.displays.first()});

        EXPECT_TRUE(capture.options.isEmpty());
        EXPECT_EQ(m.activeRecording().recordingState(), c.state);
        EXPECT_TRUE(m.library().sessions().isEmpty());
        ASSERT_EQ(toasts.shown.size(), c.toast ? 1 : 0);
        if (c.toast) {
            EXPECT_EQ(toasts.shown.first().title, "Still finishing the last recording");
            EXPECT_EQ(toasts.shown.first().duration, 3.0);
        }
    }
}

TEST_F(Recording, AFailedStartLeavesNothingRunning)
{
    struct Case
    {
        const char *name;
        bool permitted;
        std::optional<RecorderError> startError;
        std::optional<QString> loadError;
        bool sessionsUnwritable;
        // Empty: the file system's own description.
        QString lastError;
        bool problem;
    };
    const Case cases[] = {
        {"no screen permission",
         false,
         {},
         {},
         false,
         "Screen Recording permission is required.",
         true},
        {"recorder refuses",
         true,
         RecorderError::noDisplays(),
         {},
         false,
         RecorderError::noDisplays().description(),
         false},
        {"content unreadable", true, {}, QStringLiteral("X is gone"), false, "X is gone", false},
        {"session folder unwritable", true, {}, {}, true, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        toasts.shown.clear();
        windows.setupSteps.clear();
        capture.last.reset();
        permissions.granted[PermissionKind::screenRecording] = c.permitted;
        capture.startError = c.startError;
        capture.loadError = c.loadError;
        QDir(store->sessionsDirectory()).removeRecursively();
        if (c.sessionsUnwritable) {
            QFile blocker(store->sessionsDirectory());
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        AppModel &m = model();

        m.recording().startRecording(CaptureSource{capture.content.displays.first()});

        ASSERT_TRUE(test::waitFor([&m] { return bool(m.recording().lastError()); }));
        EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::idle);
        EXPECT_FALSE(m.activeRecording().hasRecorder());
        EXPECT_TRUE(m.library().sessions().isEmpty());
        EXPECT_FALSE(input.running);
        ASSERT_TRUE(m.recording().lastError());
        if (!c.lastError.isEmpty()) {
            EXPECT_EQ(*m.recording().lastError(), c.lastError);
        }
        // The screen permission's problem leads to the setup window.
        EXPECT_EQ(!windows.setupSteps.isEmpty(), c.problem);
        const bool couldNotStart =
            std::any_of(toasts.shown.begin(), toasts.shown.end(),
                        [](const Toast &t) { return t.title == "Couldn't start recording"; });
        EXPECT_EQ(couldNotStart, !c.problem);
        if (capture.last) {
            EXPECT_FALSE(capture.last->running);
        }
        QFile::remove(store->sessionsDirectory());
    }
}

TEST_F(Recording, TheRunningRecordersSegmentsAreDeletedWhenTheSessionCannotBeWritten)
{
    permissions.granted[PermissionKind::screenRecording] = true;
    QDir(store->sessionsDirectory()).removeRecursively();
    QFile blocker(store->sessionsDirectory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    capture.segmentOnStart = true;
    AppModel &m = model();
    m.recording().startRecording(CaptureSource{capture.content.displays.first()});
    ASSERT_TRUE(test::waitFor([&m] { return bool(m.recording().lastError()); }));
    ASSERT_TRUE(capture.last);
    EXPECT_FALSE(capture.last->running);
    EXPECT_TRUE(capture.last->store->segments(-1e12, 1e12).isEmpty());
    EXPECT_TRUE(QDir(store->bufferDirectory()).entryList(QDir::Files).isEmpty());
}

TEST_F(Recording, AWindowWithoutTitleIsAnnouncedAsUntitled)
{
    WindowItem window;
    window.window = 42;
    window.appName = "Editor";
    window.bundleIdentifier = "editor";
    permissions.granted[PermissionKind::screenRecording] = true;
    AppModel &m = model();
    m.recording().startRecording(CaptureSource{window});
    ASSERT_TRUE(test::waitFor(
        [&m] { return m.activeRecording().recordingState() == RecordingState::recording; }));
    EXPECT_EQ(toasts.shown.last().title, "Recording (untitled window)");
    EXPECT_EQ(input.startOptions->typingBundleID, "editor");
}

TEST_F(Recording, TheRetentionFloorFollowsTheOldestSegment)
{
    SegmentStore store;
    EXPECT_FALSE(RecordingController::retentionFloor(store));
    SegmentInfo later{QUuid::createUuid(), "b", 120, 130, 1, 2, 2};
    SegmentInfo oldest{QUuid::createUuid(), "a", 100, 110, 1, 2, 2};
    store.add(later);
    store.add(oldest);
    EXPECT_EQ(RecordingController::retentionFloor(store), 95.0);
}

TEST_F(Recording, TheInputCheckReportsWhatIsMissing)
{
    struct Case
    {
        const char *name;
        bool logMouse;
        KeystrokeLoggingMode keys;
        bool tap;
        bool inputGranted;
        bool accessibilityGranted;
        std::optional<QString> inputProblem;
        bool accessibilityProblem;
    };
    const Case cases[] = {
        {"all well", true, KeystrokeLoggingMode::text, true, true, true, {}, false},
        {"tap missing though granted", true, KeystrokeLoggingMode::text, false, true, true,
         FixableProblem::inputMonitoringInactive().message, false},
        {"tap missing, not granted", false, KeystrokeLoggingMode::keysOnly, false, false, true,
         FixableProblem::inputMonitoringOff().message, false},
        {"nothing logged", false, KeystrokeLoggingMode::off, false, false, false, {}, false},
        {"no accessibility", true, KeystrokeLoggingMode::off, true, true, false, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        settings.setLogMouse(c.logMouse);
        settings.setKeystrokeLogging(c.keys);
        input.tap = c.tap;
        permissions.granted[PermissionKind::inputMonitoring] = c.inputGranted;
        permissions.granted[PermissionKind::accessibility] = c.accessibilityGranted;
        windows.setupSteps.clear();
        AppModel &m = model();
        startDisplayRecording();
        windows.setupSteps.clear();
        test::LogCapture log;

        pass(1.6);

        EXPECT_EQ(m.recording().inputTapInstalled(), c.tap);
        const auto logged = [&log](const QString &text) {
            for (const platform::LogEntry &entry : log.entries()) {
                if (entry.message.contains(text))
                    return true;
            }
            return false;
        };
        if (c.inputProblem) {
            EXPECT_TRUE(logged(*c.inputProblem));
        }
        EXPECT_EQ(logged(FixableProblem::inputMonitoringOff().title), c.inputProblem.has_value());
        EXPECT_EQ(logged(FixableProblem::accessibilityOff().title), c.accessibilityProblem);
        // Permission problems lead to the setup window.
        EXPECT_EQ(!windows.setupSteps.isEmpty(), c.inputProblem || c.accessibilityProblem);
    }
}

TEST_F(Recording, AStreamThatEndsByItselfStopsTheRecording)
{
    AppModel &m = model();
    startDisplayRecording();
    const QUuid sessionID = *m.activeRecording().activeSessionID();
    capture.last->onStreamStopped(std::nullopt);
    ASSERT_TRUE(test::waitFor(
        [&m] { return m.activeRecording().recordingState() == RecordingState::idle; }));
    EXPECT_EQ(m.recording().lastError(), "Recording stopped: the captured content went away");
    EXPECT_TRUE(m.library().session(sessionID)->endedAt);
    EXPECT_TRUE(readSession(*m.library().session(sessionID))->endedAt);

    // Once stopped, a late report changes nothing.
    m.recording().setLastError(std::nullopt);
    capture.last->onStreamStopped(QStringLiteral("late"));
    EXPECT_FALSE(m.recording().lastError());
}

TEST_F(Recording, TheRecordingsProjectIsWrittenOnlyWhenItChanges)
{
    struct Case
    {
        const char *name;
        int projects;
        bool activeKnown;
        bool sourceMatches;
        bool written;
        QString projectName;
    };
    const Case cases[] = {
        {"no project", 0, false, false, true, "My Project"},
        {"active project, same source", 2, true, true, false, "Second"},
        {"active project, other source", 2, true, false, true, "Second"},
        {"unknown active project", 2, false, true, false, "First"},
    };
    const QString projectsFile = library.root() + "/projects.json";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        QFile::remove(projectsFile);
        AppModel &m = model();
        QList<Project> projects;
        for (const char *name : {"First", "Second"}) {
            if (projects.size() < c.projects)
                projects.append(makeProject(name));
        }
        const QString label =
            capture.content.label(CaptureSource{capture.content.displays.first()});
        for (Project &project : projects) {
            if (c.sourceMatches) {
                project.sourceKey = "display:screen-0";
                project.sourceDescription = label;
            }
        }
        m.library().setProjects(projects);
        m.library().setActiveProjectID(c.activeKnown ? std::optional(projects.last().id)
                                                     : std::optional(QUuid::createUuid()));

        startDisplayRecording();

        EXPECT_EQ(QFile::exists(projectsFile), c.written);
        const auto owner = m.library().projectWithID(m.library().sessions().first().projectID);
        ASSERT_TRUE(owner);
        EXPECT_EQ(owner->name, c.projectName);
        EXPECT_EQ(owner->sourceKey, "display:screen-0");
        EXPECT_EQ(m.library().projects().size(), std::max(c.projects, 1));
        capture.last->running = false;
    }
}

TEST_F(Recording, EveryWayARecordingEndsLeavesTheSameIdleState)
{
    const auto recordWithEverythingOn = [this] {
        startDisplayRecording();
        pass(1.0);
        model().markup().toggleFreeze(true);
        model().markup().setDrawingActive(true);
        model().browserCapture().setBrowserConnected(true);
    };
    struct Case
    {
        const char *name;
        std::function<void()> record;
        // The end is told as an error, and is over once it is.
        bool endsInError;
    };
    const Case cases[] = {
        {"stopped",
         [&] {
             recordWithEverythingOn();
             model().recording().stopRecording();
         },
         false},
        {"the stream ended",
         [&] {
             recordWithEverythingOn();
             capture.last->onStreamStopped(std::nullopt);
         },
         true},
        {"fake recording stopped",
         [&] {
             model().recording().startFakeRecording();
             pass(1.0);
             model().markup().setDrawingActive(true);
             model().recording().stopRecording();
         },
         false},
        {"the recorder refused",
         [&] {
             capture.startError = RecorderError::noDisplays();
             model().recording().startRecording(CaptureSource{capture.content.displays.first()});
         },
         true},
        {"the session could not be written",
         [&] {
             QDir(store->sessionsDirectory()).removeRecursively();
             QFile blocker(store->sessionsDirectory());
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
             model().recording().startRecording(CaptureSource{capture.content.displays.first()});
         },
         true},
    };
    permissions.granted[PermissionKind::screenRecording] = true;
    const std::string idle = recordingTraces();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        capture.startError.reset();
        c.record();
        ASSERT_TRUE(test::waitFor([&] {
            return model().activeRecording().recordingState() == RecordingState::idle &&
                   (!c.endsInError || model().recording().lastError());
        }));
        EXPECT_EQ(recordingTraces(), idle);
        QFile::remove(store->sessionsDirectory());
    }
}
