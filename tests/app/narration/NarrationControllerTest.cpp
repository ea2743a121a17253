// Narration and talk to capture on their own, over a small stand-in for the
// rest of the model: starting the narrator and what its outcome leaves,
// gathering speech into spoken captures, and switching talk to capture.

#include "app/narration/NarrationController.h"
#include "narration/FakeNarrationHub.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "support/AppFakes.h"
#include "support/LibraryRecords.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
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
        hub.sessions = {session};
        hub.activeSessionID = session.id;
        settings.setHandsFreePauseSeconds(2.0);
    }

    test::FakeNarrator &narrator() { return speech.narration; }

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
        return hub.session(session.id)->narrationSegments.value_or(QList<NarrationSegment>());
    }

    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::ManualClock clock;
    test::ManualTimers timers;
    test::FakeSpeech speech{clock};
    test::ToastRecorder toasts;
    test::FakeNarrationHub hub;
    NarrationController narration{hub, store, settings, &speech, timers, clock, &toasts};
    Session session;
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
        hub.reportProblem(FixableProblem::narrationOff("No microphone"), false, 10);
        hub.frame = QRectF(10, 20, 800, 600);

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
        EXPECT_FALSE(hub.problems.contains(FixableProblem::Key::narration));
        EXPECT_EQ(toastTitles().contains("Narration on"), c.announce);
        // The narrator reads the recorded area through the model.
        ASSERT_TRUE(narrator().frameRect);
        EXPECT_EQ(narrator().frameRect(), hub.frame);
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
    EXPECT_EQ(hub.lastError,
              "Talk to capture couldn't start: No microphone is available to Tollix.");
    ASSERT_TRUE(hub.problems.contains(FixableProblem::Key::narration));
    EXPECT_EQ(hub.problems[FixableProblem::Key::narration].message,
              "No microphone is available to Tollix.");
    EXPECT_EQ(hub.problemToasts, 1);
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
        hub.state = RecordingState::recording;
        test::LogCapture log;

        narration.startNarration(session, false);
        narration.startNarration(session, false);
        EXPECT_EQ(narrator().startedPaths.size(), 1);
        EXPECT_TRUE(log.contains(LogLevel::Info, "input",
                                 "Narration is still starting — not started again"));

        if (c.end == End::recordingStopped)
            hub.state = RecordingState::idle;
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
        hub.marks.clear();
        hub.events.clear();
        hub.state = RecordingState::recording;
        narrator().running = false;
        settings.setHandsFreeCapture(true);
        narration.startNarration(session, false);
        hub.voiceNoteRecording = c.meanwhile == Meanwhile::voiceNote;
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
            hub.state = RecordingState::stopping;
        if (c.meanwhile == Meanwhile::talkSwitchedOff)
            narration.toggleTalkToCapture(false);
        EXPECT_TRUE(hub.marks.isEmpty());
        pass(2.0);

        // Every utterance is on the timeline, whatever became of it.
        EXPECT_EQ(hub.events.size(), c.said.size());
        EXPECT_TRUE(narration.narrationGroup().isEmpty());
        ASSERT_EQ(hub.marks.size(), c.marked ? 1 : 0);
        if (c.marked) {
            const MarkRequest &mark = hub.marks.first();
            EXPECT_TRUE(mark.spoken);
            EXPECT_EQ(mark.transcript, c.said.join(' '));
            EXPECT_EQ(mark.spokenStartHost, first);
        }
        narration.takeDownNarration();
        hub.voiceNoteRecording = false;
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
        hub.sessions = {session};
        hub.marks.clear();
        hub.state = RecordingState::recording;
        hub.lastError.reset();
        hub.problems.clear();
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
            hub.state = RecordingState::stopping;
            narration.takeDownNarration();
        }

        ASSERT_EQ(hub.marks.size(), 2);
        EXPECT_EQ(hub.marks.last().transcript, "the export hangs");
        EXPECT_FALSE(narration.isNarrating());
        EXPECT_FALSE(narration.handsFreeActive());
        EXPECT_FALSE(narration.activeNarrationURL());
        EXPECT_FALSE(narration.activeNarrationSessionID());
        ASSERT_EQ(segments().size(), 1);
        EXPECT_EQ(segments().first().fileName, QFileInfo(path).fileName());
        EXPECT_EQ(segments().first().startDate, started);
        EXPECT_EQ(segments().first().endDate, clock.now());
        EXPECT_EQ(hub.lastError, c.lastError);
        EXPECT_EQ(hub.problems.contains(FixableProblem::Key::narration), c.lastError.has_value());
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
        hub.sessions = {session};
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
    // An open quick capture window was offered each press first.
    EXPECT_EQ(hub.quickCaptureDictation,
              (QList<std::optional<QString>>{"desk", "desk", std::nullopt}));

    // A silent microphone is named; listening goes on.
    ASSERT_TRUE(speech.noSound);
    speech.noSound("Desk Mic");
    EXPECT_EQ(toastTitles().last(), "No sound from Desk Mic");
}
