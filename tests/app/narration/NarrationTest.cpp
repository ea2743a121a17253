#include "app/library/CaptureLibrary.h"
#include "app/narration/NarrationController.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "support/LogCapture.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tollix;
using platform::LogLevel;

namespace {

class Narration : public test::ModelFixture
{
protected:
    Session activeSession()
    {
        return *model().library().session(*model().activeRecording().activeSessionID());
    }

    std::optional<Session> readSession(const Session &session) const
    {
        QFile file(*store->sessionFolder(session) + "/session.json");
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return Session::fromJson(QJsonDocument::fromJson(file.readAll()).object());
    }

    // Stops the recording and lets the captures being saved finish.
    void stopAndWait()
    {
        auto stop = model().recording().stopRecording();
        ASSERT_TRUE(test::waitFor([&] {
            pass(0.2);
            return model().activeRecording().recordingState() == RecordingState::idle;
        }));
    }

    QList<BugCapture> spokenCaptures()
    {
        QList<BugCapture> spoken;
        for (const CaptureSummary &capture : model().library().bugs())
            if (capture.whole().autoTriggered.value_or(false))
                spoken.append(capture.whole());
        return spoken;
    }

    test::FakeNarrator &narrator() { return speech.narration; }

    qsizetype shownCount(const std::function<bool(const Toast &)> &matches) const
    {
        return std::count_if(toasts.shown.begin(), toasts.shown.end(), matches);
    }
};

} // namespace

TEST_F(Narration, ARecordingStartsNarrationWhenEitherSettingAsksForIt)
{
    struct Case
    {
        bool narrate;
        bool handsFree;
        QString microphone;
        bool starts;
    };
    const Case cases[] = {
        {false, false, "", false},
        {true, false, "", true},
        {false, true, "usb-mic", true},
        {true, true, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("narrate %1, hands-free %2")
                         .arg(c.narrate)
                         .arg(c.handsFree)
                         .toStdString());
        resetModel();
        narrator().startedPaths.clear();
        settings.setNarrateSessions(c.narrate);
        settings.setHandsFreeCapture(c.handsFree);
        settings.setDictationMicrophoneUID(c.microphone);
        AppModel &m = model();
        startDisplayRecording();

        if (!c.starts) {
            EXPECT_TRUE(narrator().startedPaths.isEmpty());
            EXPECT_FALSE(m.narration().activeNarrationURL());
            stopAndWait();
            continue;
        }
        ASSERT_EQ(narrator().startedPaths.size(), 1);
        const QString path = narrator().startedPaths.first();
        EXPECT_EQ(m.narration().activeNarrationURL(), path);
        EXPECT_EQ(m.narration().activeNarrationSessionID(), activeSession().id);
        EXPECT_EQ(QFileInfo(path).absolutePath(), *store->sessionFolder(activeSession()));
        EXPECT_TRUE(QRegularExpression("^narration-[0-9A-F]{8}\\.m4a$")
                        .match(QFileInfo(path).fileName())
                        .hasMatch())
            << path.toStdString();
        EXPECT_EQ(m.narration().handsFreeActive(), c.handsFree);
        EXPECT_EQ(narrator().deviceUID,
                  c.microphone.isEmpty() ? std::nullopt : std::optional<QString>(c.microphone));
        // Started with the recording, narration announces nothing of its own.
        for (const Toast &toast : toasts.shown)
            EXPECT_NE(toast.title, "Narration on");
        stopAndWait();
        EXPECT_FALSE(narrator().running);
        EXPECT_FALSE(m.narration().handsFreeActive());
    }
}

TEST_F(Narration, EachNarrationRunBecomesASegmentOfItsSession)
{
    AppModel &m = model();
    startDisplayRecording();
    const Session session = activeSession();
    const QDateTime started = clock.now();
    pass(4.0);

    // A new microphone ends the first file and begins a second.
    m.narration().selectAudioSource(QStringLiteral("usb-mic"));
    EXPECT_EQ(settings.dictationMicrophoneUID(), "usb-mic");
    EXPECT_EQ(narrator().deviceUID, "usb-mic");
    ASSERT_EQ(narrator().startedPaths.size(), 2);
    EXPECT_NE(narrator().startedPaths[0], narrator().startedPaths[1]);
    pass(3.0);
    m.narration().selectAudioSource(std::nullopt);
    EXPECT_EQ(settings.dictationMicrophoneUID(), "");
    EXPECT_FALSE(narrator().deviceUID);
    stopAndWait();

    const auto onDisk = readSession(session);
    ASSERT_TRUE(onDisk && onDisk->narrationSegments);
    ASSERT_EQ(onDisk->narrationSegments->size(), 3);
    const QList<NarrationSegment> segments = *onDisk->narrationSegments;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(segments[i].fileName, QFileInfo(narrator().startedPaths[i]).fileName());
    const auto near = [](const QDateTime &a, const QDateTime &b) {
        return std::abs(a.msecsTo(b)) <= 2;
    };
    EXPECT_TRUE(near(segments[0].startDate, started));
    EXPECT_TRUE(near(segments[0].endDate, started.addSecs(4)));
    EXPECT_TRUE(near(segments[1].startDate, started.addSecs(4)));
    EXPECT_TRUE(near(segments[1].endDate, started.addSecs(7)));
    EXPECT_TRUE(onDisk->endedAt);
    EXPECT_FALSE(m.narration().activeNarrationURL());
    EXPECT_FALSE(m.narration().activeNarrationSessionID());
}

TEST_F(Narration, ARunWithoutAudioOrWithoutItsFileIsNoSegment)
{
    AppModel &m = model();
    startDisplayRecording();
    const Session session = activeSession();
    QFile::remove(*m.narration().activeNarrationURL());
    m.narration().selectAudioSource(QStringLiteral("usb-mic"));
    narrator().firstSample.reset();
    stopAndWait();
    EXPECT_FALSE(readSession(session)->narrationSegments);
}

TEST_F(Narration, SpokenSentencesBecomeCapturesAfterThePause)
{
    settings.setHandsFreePauseSeconds(3.5);
    AppModel &m = model();
    startDisplayRecording();
    capture.last->addSegment(clock.hostTime() - 30, clock.hostTime() + 60);
    const double first = clock.hostTime();

    narrator().say("okay so the save button", first, first + 1.5);
    pass(2.0);
    narrator().say("is broken", first + 2, first + 3.5);
    pass(2.0);
    narrator().say("when I press it", first + 4, first + 5);
    EXPECT_EQ(m.narration().narrationGroup(),
              (QStringList{"okay so the save button", "is broken", "when I press it"}));
    EXPECT_EQ(m.narration().narrationGroupStartHost(), first);
    pass(3.4);
    EXPECT_TRUE(spokenCaptures().isEmpty());
    pass(0.2);

    ASSERT_EQ(spokenCaptures().size(), 1);
    const BugCapture spoken = spokenCaptures().first();
    EXPECT_EQ(spoken.comment, "okay so the save button is broken when I press it");
    EXPECT_TRUE(m.narration().narrationGroup().isEmpty());
    EXPECT_EQ(toasts.shown.last().title, "Captured #1: Bug");
    EXPECT_EQ(toasts.shown.last().symbol, "ladybug.fill");
    // Every utterance is on the timeline too.
    int speechEvents = 0;
    for (const InputEvent &event : input.events)
        speechEvents += event.kind == InputEventKind::speech;
    EXPECT_EQ(speechEvents, 3);

    // The saved capture knows where in its clip the speaking began.
    ASSERT_TRUE(test::waitFor([&] {
        pass(0.5);
        return m.library().bug(spoken.id)->spokenStart.has_value();
    }));
}

TEST_F(Narration, WhatBecomesACaptureAndWhatDoesNot)
{
    enum class Switch { none, talkOffWhileWaiting, settingOff };
    struct Case
    {
        const char *name;
        QString text;
        bool requireActionable;
        bool voiceNote;
        Switch switched;
        int captures;
    };
    const Case cases[] = {
        {"a bug", "the save button is broken", false, false, Switch::none, 1},
        {"chatter", "let me click save", false, false, Switch::none, 0},
        {"below the confidence asked for", "the header text is purple", true, false, Switch::none,
         0},
        {"low confidence, none asked for", "the header text is purple", false, false, Switch::none,
         1},
        {"while a voice note records", "the save button is broken", false, true, Switch::none, 0},
        {"talk switched off while waiting", "the save button is broken", false, false,
         Switch::talkOffWhileWaiting, 0},
        {"talk off in the settings", "the save button is broken", false, false, Switch::settingOff,
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        settings.setHandsFreeCapture(true);
        settings.setHandsFreeRequireActionable(c.requireActionable);
        AppModel &m = model();
        startDisplayRecording();
        if (c.voiceNote)
            speech.voiceNotes.current = {VoiceNoteEngine::Status::recording, {}};
        if (c.switched == Switch::settingOff)
            settings.setHandsFreeCapture(false);
        test::LogCapture log;
        narrator().say(c.text, clock.hostTime(), clock.hostTime() + 1);
        if (c.switched == Switch::talkOffWhileWaiting)
            m.narration().toggleTalkToCapture(false);
        pass(4.0);
        EXPECT_EQ(spokenCaptures().size(), c.captures);
        // The utterance is on the timeline whatever became of it.
        EXPECT_EQ(
            std::count_if(input.events.begin(), input.events.end(),
                          [](const InputEvent &e) { return e.kind == InputEventKind::speech; }),
            1);
        if (c.text.startsWith("let me")) {
            EXPECT_TRUE(
                log.contains(LogLevel::Info, "app", "Hands-free: skipped chatter “<private>”"));
        }
        speech.voiceNotes.current = {};
        stopAndWait();
        input.events.clear();
    }
}

TEST_F(Narration, StoppingTheRecordingCapturesTheSentenceStillWaiting)
{
    AppModel &m = model();
    startDisplayRecording();
    capture.last->addSegment(clock.hostTime() - 30, clock.hostTime() + 60);
    narrator().say("add a dark mode", clock.hostTime(), clock.hostTime() + 1);
    pass(1.0);
    ASSERT_TRUE(spokenCaptures().isEmpty());

    stopAndWait();
    ASSERT_EQ(spokenCaptures().size(), 1);
    EXPECT_EQ(spokenCaptures().first().comment, "add a dark mode");
    EXPECT_EQ(shownCount([](const Toast &t) { return t.title == "Captured #1: Feature"; }), 1);
    EXPECT_EQ(narrator().stops, 1);
    EXPECT_FALSE(m.narration().handsFreeActive());
}

TEST_F(Narration, AStartThatFails)
{
    narrator().startError = QStringLiteral("No microphone is available to Tollix.");
    AppModel &m = model();
    test::LogCapture log;
    startDisplayRecording();

    EXPECT_EQ(m.recording().lastError(),
              "Talk to capture couldn't start: No microphone is available to Tollix.");
    EXPECT_FALSE(m.narration().activeNarrationURL());
    EXPECT_FALSE(m.narration().handsFreeActive());
    ASSERT_TRUE(m.fixableProblems().problems().contains(FixableProblem::Key::narration));
    EXPECT_EQ(m.fixableProblems().problems()[FixableProblem::Key::narration].message,
              "No microphone is available to Tollix.");
    EXPECT_TRUE(shownCount(
        [](const Toast &t) { return t.title == "Talk to capture is off" && t.duration == 10; }));
    EXPECT_TRUE(log.contains(LogLevel::Error, "input",
                             "Narration failed to start: No microphone is available to Tollix."));
    // The recording itself runs on.
    EXPECT_EQ(m.activeRecording().recordingState(), RecordingState::recording);

    // A later start that works clears the problem.
    narrator().startError.reset();
    m.narration().toggleTalkToCapture(true);
    EXPECT_TRUE(narrator().running);
    EXPECT_FALSE(m.fixableProblems().problems().contains(FixableProblem::Key::narration));
    EXPECT_EQ(toasts.shown.last().title, "Talk to capture: on");
}

TEST_F(Narration, AStartFinishingAfterItsRecordingEndedStopsAgain)
{
    narrator().holdStart = true;
    AppModel &m = model();
    startDisplayRecording();
    // A second start while the first is under way would lose its file.
    m.narration().selectAudioSource(QStringLiteral("usb-mic"));
    m.narration().setSessionNarration(true);
    EXPECT_EQ(narrator().startedPaths.size(), 1);

    stopAndWait();
    test::LogCapture log;
    narrator().releaseStart();
    QCoreApplication::processEvents();
    EXPECT_FALSE(narrator().running);
    EXPECT_TRUE(log.contains(LogLevel::Info, "input",
                             "Narration start finished after its recording ended — stopped again"));
    EXPECT_FALSE(m.fixableProblems().problems().contains(FixableProblem::Key::narration));
}

TEST_F(Narration, ANarratorThatGivesUpKeepsWhatItHeardAndRecorded)
{
    AppModel &m = model();
    startDisplayRecording();
    capture.last->addSegment(clock.hostTime() - 30, clock.hostTime() + 60);
    const Session session = activeSession();
    pass(2.0);
    narrator().say("the export is broken", clock.hostTime() - 1, clock.hostTime());

    narrator().failFatally(QStringLiteral("The microphone stopped delivering audio."));
    EXPECT_EQ(spokenCaptures().size(), 1);
    EXPECT_EQ(m.recording().lastError(), "The microphone stopped delivering audio.");
    EXPECT_FALSE(m.narration().handsFreeActive());
    EXPECT_FALSE(m.narration().activeNarrationURL());
    EXPECT_TRUE(shownCount(
        [](const Toast &t) { return t.title == "Talk to capture is off" && t.duration == 12; }));
    const auto onDisk = readSession(session);
    ASSERT_TRUE(onDisk && onDisk->narrationSegments);
    EXPECT_EQ(onDisk->narrationSegments->size(), 1);
    // The setting stays: the next recording tries again.
    EXPECT_TRUE(settings.handsFreeCapture());
    stopAndWait();
}

TEST_F(Narration, TheTwoSwitchesShareOneNarrator)
{
    settings.setHandsFreeCapture(false);
    settings.setNarrateSessions(false);
    AppModel &m = model();

    // Without a recording the switches are settings only.
    m.narration().setSessionNarration(true);
    EXPECT_TRUE(settings.narrateSessions());
    EXPECT_TRUE(narrator().startedPaths.isEmpty());
    m.narration().setSessionNarration(false);

    startDisplayRecording();
    ASSERT_TRUE(narrator().startedPaths.isEmpty());
    m.narration().setSessionNarration(true);
    EXPECT_TRUE(narrator().running);
    EXPECT_EQ(toasts.shown.last().title, "Narration on");
    EXPECT_EQ(toasts.shown.last().duration, 1.6);

    m.narration().toggleTalkToCapture(true);
    EXPECT_TRUE(m.narration().handsFreeActive());
    EXPECT_EQ(narrator().startedPaths.size(), 1);
    // Session narration off while talk to capture is on: still listening.
    m.narration().setSessionNarration(false);
    EXPECT_TRUE(narrator().running);

    m.narration().toggleTalkToCapture(false);
    EXPECT_FALSE(settings.handsFreeCapture());
    EXPECT_FALSE(narrator().running);
    EXPECT_EQ(toasts.shown.last().title, "Talk to capture: off");
    EXPECT_FALSE(m.narration().activeNarrationURL());
    EXPECT_EQ(
        readSession(activeSession())->narrationSegments.value_or(QList<NarrationSegment>()).size(),
        1);
    stopAndWait();
}

TEST_F(Narration, ACapturesNarrationIsFoundByItsClipTime)
{
    AppModel &m = model(false);
    const QDateTime start = clock.now();
    Session session = writeSession("narrated", start);
    const QString folder = *store->sessionFolder(session);
    QFile file(folder + "/narration-AAAAAAAA.m4a");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    session.narrationSegments =
        QList<NarrationSegment>{{"narration-AAAAAAAA.m4a", start.addSecs(10), start.addSecs(20)},
                                {"narration-BBBBBBBB.m4a", start.addSecs(30), start.addSecs(40)}};
    m.library().setSessions({session});

    BugCapture capture = addCapture(session, 1);
    ClipInfo clip;
    clip.startDate = start.addSecs(9);
    clip.durationSeconds = 0.8;
    capture.clip = clip;

    // 0.4 s into the clip is still before the narration; 1.5 s is in it.
    EXPECT_FALSE(m.narration().hasNarration(capture));
    const auto found = m.narration().narrationURL(capture, 1.5);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first, folder + "/narration-AAAAAAAA.m4a");
    EXPECT_NEAR(found->second, 0.5, 1e-9);
    // The second file is not on disk.
    EXPECT_FALSE(m.narration().narrationURL(capture, 25));

    capture.clip->startDate = start.addSecs(9).addMSecs(700);
    EXPECT_TRUE(m.narration().hasNarration(capture));
    capture.clip.reset();
    EXPECT_FALSE(m.narration().hasNarration(capture));
}
