// Narration and talk to capture over a library in a temporary folder, the
// recording being made and real voice notes: starting the narrator and what
// its outcome leaves, gathering speech into spoken captures, and switching
// talk to capture.

#include "app/narration/NarrationController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/QuickCaptureState.h"
#include "app/narration/VoiceNoteController.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/LibraryRecords.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "support/PeerControllers.h"
#include "support/RecordingFakes.h"
#include "support/SpeechFakes.h"
#include "support/TemporaryLibrary.h"
#include "support/ToastRecorder.h"
#include "support/WaitFor.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tollix;
using platform::LogLevel;

namespace {

class NarrationControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = test::writeSession(store, "narrated", clock.now(), std::nullopt, false);
        captures.setSessions({session});
        recording.setRecordingState(RecordingState::recording);
        recording.setActiveSessionID(session.id);
        settings.setHandsFreePauseSeconds(2.0);
        QObject::connect(&narration, &NarrationController::markRequested,
                         [this](const MarkRequest &request) { marks.append(request); });
        QObject::connect(&narration, &NarrationController::errorReported,
                         [this](const QString &message) { lastError = message; });
    }

    test::FakeNarrator &narrator() { return speech.narration; }

    // Records a window as the recording's source, lying at frame.
    void recordWindowAt(const QRect &frame)
    {
        // No window of the test display has this id: its frame is the one listed.
        const WindowItem window{0x1fffff00, QStringLiteral("Shop"), QStringLiteral("Browser"),
                                QStringLiteral("Browser"), 42};
        AvailableContent content;
        content.windows = {window};
        content.windowFrames.insert(window.window, frame);
        recording.setAvailableContent(content);
        recording.setActiveSource(CaptureSource{window});
    }

    // A voice note or dictation has the microphone, or lets it go.
    void holdMicrophone(bool held)
    {
        speech.voiceNotes.current =
            held ? VoiceNoteEngine::State{VoiceNoteEngine::Status::recording, {}}
                 : VoiceNoteEngine::State{};
    }

    // Lets seconds pass on the clock and the timers together.
    void pass(double seconds)
    {
        clock.advance(seconds);
        timers.advance(seconds);
    }

    QStringList toastTitles() const
    {
        QStringList titles;
        for (const Toast &toast : toasts.shown)
            titles.append(toast.title);
        return titles;
    }

    QList<NarrationSegment> segments() const
    {
        return captures.session(session.id)->narrationSegments.value_or(QList<NarrationSegment>());
    }

    bool hasNarrationProblem() const
    {
        return problems.problems().contains(FixableProblem::Key::narration);
    }

    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::ManualClock clock;
    test::ManualTimers timers;
    test::FakeSpeech speech{clock};
    test::ToastRecorder toasts;
    test::FakeToasts problemToasts;
    test::FakeInput input;
    test::FakeWindows windows;
    ProblemsController problems{settings, nullptr, &problemToasts,
                                [](const FixableProblem::Place &) {}};
    CaptureLibrary captures{store, settings, problems, timers, clock};
    ActiveRecording recording;
    test::PeerControllers peers{captures, recording, problems, settings, timers, clock, {}};
    VoiceNoteController voiceNotes{captures, peers.bugList, settings, &speech, timers, &toasts};
    NarrationController narration{captures,   recording, problems,
                                  voiceNotes, settings,  {&speech, &input, &windows, &toasts},
                                  timers,     clock};
    Session session;
    QList<MarkRequest> marks;
    std::optional<QString> lastError;
};

} // namespace

TEST_F(NarrationControllerTest, AStartWritesANewFileInTheSessionFolderAndClearsAnEarlierProblem)
{
    struct Case
    {
        const char *name;
        bool announce;
        bool handsFree;
        QString microphone;
    };
    const Case cases[] = {
        {"with the recording", false, false, ""},
        {"from the settings, announced", true, false, ""},
        {"with talk to capture on a chosen microphone", false, true, "usb-mic"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        narrator().startedPaths.clear();
        narrator().running = false;
        toasts.shown.clear();
        settings.setHandsFreeCapture(c.handsFree);
        settings.setDictationMicrophoneUID(c.microphone);
        problems.reportProblem(FixableProblem::narrationOff("No microphone"), false, 10);
        recordWindowAt(QRect(10, 20, 800, 600));

        narration.startNarration(session, c.announce);

        ASSERT_EQ(narrator().startedPaths.size(), 1);
        const QString path = narrator().startedPaths.first();
        EXPECT_EQ(QFileInfo(path).absolutePath(), *store.sessionFolder(session));
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith("narration-"));
        EXPECT_EQ(narration.activeNarrationURL(), path);
        EXPECT_EQ(narration.activeNarrationSessionID(), session.id);
        EXPECT_EQ(narration.handsFreeActive(), c.handsFree);
        EXPECT_EQ(narrator().deviceUID,
                  c.microphone.isEmpty() ? std::nullopt : std::optional<QString>(c.microphone));
        EXPECT_TRUE(narration.isNarrating());
        EXPECT_FALSE(hasNarrationProblem());
        EXPECT_EQ(toastTitles().contains("Narration on"), c.announce);
        // The narrator reads the recorded area through the model.
        ASSERT_TRUE(narrator().frameRect);
        EXPECT_EQ(narrator().frameRect(), QRectF(10, 20, 800, 600));
    }
}

TEST_F(NarrationControllerTest, AStartThatFailsTurnsTalkToCaptureOffAndSaysWhy)
{
    settings.setHandsFreeCapture(true);
    narrator().startError = QStringLiteral("No microphone is available to Tollix.");
    test::LogCapture log;

    narration.startNarration(session, true);

    EXPECT_FALSE(narration.isNarrating());
    EXPECT_FALSE(narration.handsFreeActive());
    EXPECT_FALSE(narration.activeNarrationURL());
    EXPECT_EQ(lastError, "Talk to capture couldn't start: No microphone is available to Tollix.");
    ASSERT_TRUE(hasNarrationProblem());
    EXPECT_EQ(problems.problems().value(FixableProblem::Key::narration).message,
              "No microphone is available to Tollix.");
    EXPECT_EQ(problemToasts.shown.size(), 1);
    EXPECT_FALSE(toastTitles().contains("Narration on"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "input",
                             "Narration failed to start: No microphone is available to Tollix."));
}

TEST_F(NarrationControllerTest, AStartStillUnderWayIsNotRepeatedAndIsUndoneWhenItsRecordingEnds)
{
    enum class End { none, recordingStopped, narrationTakenDown };
    struct Case
    {
        const char *name;
        End end;
        bool runsAfterwards;
    };
    const Case cases[] = {
        {"the recording runs on", End::none, true},
        {"the recording stopped meanwhile", End::recordingStopped, false},
        {"the recording's narration was taken down meanwhile", End::narrationTakenDown, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        narrator().startedPaths.clear();
        narrator().running = false;
        narrator().stops = 0;
        narrator().holdStart = true;
        recording.setRecordingState(RecordingState::recording);
        test::LogCapture log;

        narration.startNarration(session, false);
        narration.startNarration(session, false);
        EXPECT_EQ(narrator().startedPaths.size(), 1);
        EXPECT_TRUE(log.contains(LogLevel::Info, "input",
                                 "Narration is still starting — not started again"));

        if (c.end == End::recordingStopped)
            recording.setRecordingState(RecordingState::idle);
        if (c.end == End::narrationTakenDown)
            narration.takeDownNarration();
        narrator().holdStart = false;
        narrator().releaseStart();
        ASSERT_TRUE(test::waitFor(
            [&] { return c.runsAfterwards ? narrator().running : narrator().stops == 1; }));

        EXPECT_EQ(narration.isNarrating(), c.runsAfterwards);
        EXPECT_EQ(narrator().stops, c.runsAfterwards ? 0 : 1);
        EXPECT_EQ(
            log.contains(LogLevel::Info, "input",
                         "Narration start finished after its recording ended — stopped again"),
            !c.runsAfterwards);
        // Once settled, a new start is accepted again.
        narrator().running = false;
        narration.startNarration(session, false);
        EXPECT_EQ(narrator().startedPaths.size(), 2);
    }
}

TEST_F(NarrationControllerTest, SpeechIsGatheredUntilThePauseAndThenMarked)
{
    enum class Meanwhile { nothing, voiceNote, settingOff, recordingStopping, talkSwitchedOff };
    struct Case
    {
        const char *name;
        QStringList said;
        Meanwhile meanwhile;
        bool marked;
    };
    const Case cases[] = {
        {"a bug in two breaths", {"the save button", "is broken"}, Meanwhile::nothing, true},
        {"chatter", {"let me click save"}, Meanwhile::nothing, false},
        {"while a voice note has the microphone",
         {"the save button is broken"},
         Meanwhile::voiceNote,
         false},
        {"with talk to capture off in the settings",
         {"the save button is broken"},
         Meanwhile::settingOff,
         false},
        {"when the pause ends after the recording",
         {"the save button is broken"},
         Meanwhile::recordingStopping,
         false},
        {"with talk to capture switched off while waiting",
         {"the save button is broken"},
         Meanwhile::talkSwitchedOff,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        marks.clear();
        input.events.clear();
        recording.setRecordingState(RecordingState::recording);
        narrator().running = false;
        settings.setHandsFreeCapture(true);
        narration.startNarration(session, false);
        holdMicrophone(c.meanwhile == Meanwhile::voiceNote);
        if (c.meanwhile == Meanwhile::settingOff)
            settings.setHandsFreeCapture(false);

        const double first = clock.hostTime();
        for (const QString &text : c.said) {
            narrator().say(text, clock.hostTime(), clock.hostTime() + 1);
            pass(1.5);
        }
        const bool gathering = c.meanwhile == Meanwhile::nothing ||
                               c.meanwhile == Meanwhile::recordingStopping ||
                               c.meanwhile == Meanwhile::talkSwitchedOff;
        EXPECT_EQ(narration.narrationGroup(), gathering ? c.said : QStringList());
        if (gathering) {
            EXPECT_EQ(narration.narrationGroupStartHost(), first);
        }
        if (c.meanwhile == Meanwhile::recordingStopping)
            recording.setRecordingState(RecordingState::stopping);
        if (c.meanwhile == Meanwhile::talkSwitchedOff)
            narration.toggleTalkToCapture(false);
        EXPECT_TRUE(marks.isEmpty());
        pass(2.0);

        // Every utterance is on the timeline, whatever became of it.
        EXPECT_EQ(input.events.size(), c.said.size());
        EXPECT_TRUE(narration.narrationGroup().isEmpty());
        ASSERT_EQ(marks.size(), c.marked ? 1 : 0);
        if (c.marked) {
            const MarkRequest &mark = marks.first();
            EXPECT_TRUE(mark.spoken);
            EXPECT_EQ(mark.transcript, c.said.join(' '));
            EXPECT_EQ(mark.spokenStartHost, first);
        }
        narration.takeDownNarration();
        holdMicrophone(false);
    }
}

// The keyword search hears a marking phrase that the dictation may get
// wrong; the mark follows what it heard, and the transcript stays as written.
TEST_F(NarrationControllerTest, AMarkingPhraseHeardByTheKeywordSearchMarksTheSpeech)
{
    struct Case
    {
        const char *name;
        QStringList said;
        std::optional<QString> heardInFirst;
        std::optional<SpeechIntent> intent;
    };
    const Case cases[] = {
        {"heard where the dictation misheard it",
         {"this is a pug the export button is disabled"},
         QStringLiteral("this is a bug"),
         SpeechIntent::bug},
        {"not heard", {"this is a pug the export button is disabled"}, std::nullopt, std::nullopt},
        {"written by the dictation alone",
         {"found a bug the menu closes by itself"},
         std::nullopt,
         SpeechIntent::bug},
        {"heard in the first breath of two",
         {"park this", "the export button is disabled"},
         QStringLiteral("mark this"),
         SpeechIntent::bug},
    };
    settings.setHandsFreeRequireActionable(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        marks.clear();
        settings.setHandsFreeCapture(true);
        narration.startNarration(session, false);
        for (qsizetype i = 0; i < c.said.size(); ++i) {
            narrator().say(c.said[i], clock.hostTime(), clock.hostTime() + 1,
                           i == 0 ? c.heardInFirst : std::nullopt);
            pass(1.5);
        }
        pass(2.0);
        ASSERT_EQ(marks.size(), c.intent ? 1 : 0);
        if (c.intent) {
            EXPECT_EQ(marks.first().intent, c.intent);
            EXPECT_EQ(marks.first().transcript, c.said.join(' '));
        }
        narration.takeDownNarration();
    }
}

TEST_F(NarrationControllerTest, StoppingNarrationCapturesTheSentenceStillWaitingAndKeepsItsAudio)
{
    struct Case
    {
        const char *name;
        bool narratorGivesUp;
        std::optional<QString> lastError;
    };
    const Case cases[] = {
        {"the recording stops", false, std::nullopt},
        {"the narrator gives up", true, QStringLiteral("Mic unplugged")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        captures.setSessions({session});
        marks.clear();
        recording.setRecordingState(RecordingState::recording);
        lastError.reset();
        problems.setProblems({});
        narrator().running = false;
        settings.setHandsFreeCapture(true);
        narration.startNarration(session, false);
        const QString path = *narration.activeNarrationURL();
        const QDateTime started = clock.now();
        narrator().say("add a dark mode", clock.hostTime(), clock.hostTime() + 1);
        pass(4.0);
        narrator().say("the export hangs", clock.hostTime(), clock.hostTime() + 1);

        if (c.narratorGivesUp) {
            narrator().failFatally("Mic unplugged");
        } else {
            recording.setRecordingState(RecordingState::stopping);
            narration.takeDownNarration();
        }

        ASSERT_EQ(marks.size(), 2);
        EXPECT_EQ(marks.last().transcript, "the export hangs");
        EXPECT_FALSE(narration.isNarrating());
        EXPECT_FALSE(narration.handsFreeActive());
        EXPECT_FALSE(narration.activeNarrationURL());
        EXPECT_FALSE(narration.activeNarrationSessionID());
        ASSERT_EQ(segments().size(), 1);
        EXPECT_EQ(segments().first().fileName, QFileInfo(path).fileName());
        EXPECT_EQ(segments().first().startDate, started);
        EXPECT_EQ(segments().first().endDate, clock.now());
        EXPECT_EQ(lastError, c.lastError);
        EXPECT_EQ(hasNarrationProblem(), c.lastError.has_value());
    }
}

TEST_F(NarrationControllerTest, TalkToCaptureSwitchesTheNarratorOnlyWhenSessionNarrationIsOff)
{
    struct Case
    {
        const char *name;
        bool narrateSessions;
    };
    const Case cases[] = {{"talk to capture alone", false}, {"with session narration", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        captures.setSessions({session});
        toasts.shown.clear();
        settings.setNarrateSessions(c.narrateSessions);
        narrator().running = false;
        if (c.narrateSessions)
            narration.startNarration(session, false);

        narration.toggleTalkToCapture(true);
        EXPECT_TRUE(settings.handsFreeCapture());
        EXPECT_TRUE(narration.handsFreeActive());
        EXPECT_TRUE(narration.isNarrating());
        EXPECT_EQ(toastTitles().last(), "Talk to capture: on");

        narration.toggleTalkToCapture(false);
        EXPECT_FALSE(settings.handsFreeCapture());
        EXPECT_FALSE(narration.handsFreeActive());
        EXPECT_EQ(toastTitles().last(), "Talk to capture: off");
        EXPECT_EQ(narration.isNarrating(), c.narrateSessions);
        // A narrator that stops leaves its file as a segment of the session.
        EXPECT_EQ(segments().size(), c.narrateSessions ? 0 : 1);
        narration.takeDownNarration();
    }
}

TEST_F(NarrationControllerTest,
       TheMicrophoneActionMovesARunningNarrationToTheDeviceOrEndsTalkToCapture)
{
    narration.setAudioDeviceLister([] {
        return QList<std::pair<QString, QString>>{{"usb-mic", "USB Mic"}, {"desk", "Desk Mic"}};
    });
    narration.toggleTalkToCapture(true);
    ASSERT_TRUE(narration.isNarrating());

    narration.toggleMicrophone(QStringLiteral("desk"));
    EXPECT_EQ(settings.dictationMicrophoneUID(), "desk");
    EXPECT_EQ(narrator().deviceUID, "desk");
    EXPECT_EQ(narrator().startedPaths.size(), 2);
    EXPECT_EQ(toastTitles().last(), "Audio source · Desk Mic");
    EXPECT_EQ(narration.talkToCaptureMicrophoneName(), "Desk Mic");

    // The same device again changes nothing.
    const qsizetype shown = toasts.shown.size();
    narration.toggleMicrophone(QStringLiteral("desk"));
    EXPECT_EQ(narrator().startedPaths.size(), 2);
    EXPECT_EQ(toasts.shown.size(), shown);

    narration.toggleMicrophone(std::nullopt);
    EXPECT_FALSE(narration.handsFreeActive());
    EXPECT_FALSE(narration.isNarrating());
    EXPECT_EQ(narration.talkToCaptureMicrophoneName(), std::nullopt);

    // A silent microphone is named; listening goes on.
    ASSERT_TRUE(speech.noSound);
    speech.noSound("Desk Mic");
    EXPECT_EQ(toastTitles().last(), "No sound from Desk Mic");
}

TEST_F(NarrationControllerTest, AnOpenQuickCaptureWindowIsOfferedEachMicrophonePressFirst)
{
    const BugCapture marked = test::writeCapture(store, session, 1, BugStatus::saving());
    captures.setWholeBugs({marked});
    QuickCaptureState window(marked.id, 1, QStringLiteral("narrated"), 60);
    windows.quickCapture = [&window] { return &window; };
    narration.toggleTalkToCapture(true);
    ASSERT_TRUE(narration.isNarrating());

    // The window dictates from the device, which is the microphone setting now.
    narration.toggleMicrophone(QStringLiteral("desk"));
    EXPECT_EQ(settings.dictationMicrophoneUID(), "desk");
    EXPECT_EQ(window.microphoneUID(), "desk");
    EXPECT_TRUE(window.isDictating());
    EXPECT_EQ(speech.voiceNotes.starts, 1);
    ASSERT_TRUE(speech.voiceNotes.startedDevice);
    EXPECT_EQ(*speech.voiceNotes.startedDevice, "desk");

    // Pressed again, the dictation under way goes on.
    narration.toggleMicrophone(QStringLiteral("desk"));
    EXPECT_TRUE(window.isDictating());
    EXPECT_EQ(speech.voiceNotes.starts, 1);

    // Without a device the window's dictation ends, and talk to capture too.
    narration.toggleMicrophone(std::nullopt);
    EXPECT_FALSE(window.isDictating());
    EXPECT_FALSE(narration.handsFreeActive());
    EXPECT_FALSE(narration.isNarrating());
}
