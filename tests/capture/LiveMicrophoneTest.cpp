#include "capture/SessionNarrator.h"
#include "capture/VoiceNoteRecorder.h"

#include "AudioFileProbe.h"
#include "support/PipeMicrophone.h"
#include "support/WaitFor.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;
using tollix::test::AudioFileProbe;
using tollix::test::PipeMicrophone;
using tollix::test::waitFor;

namespace {

constexpr std::chrono::milliseconds speechLimit{60'000};

} // namespace

TEST(LiveMicrophone, NarrationAndVoiceNotesHearSpokenWords)
{
    PipeMicrophone microphone;
    if (!microphone.available()) {
        if (qEnvironmentVariableIsSet("TOLLIX_TEST_SERVICES"))
            FAIL() << "the test microphone pipe is missing";
        GTEST_SKIP() << "needs scripts/with-test-services";
    }
    QTemporaryDir dir;

    {
        SessionNarrator narrator;
        QList<InputEvent> events;
        narrator.onUtterance = [&](const InputEvent &event) { events.append(event); };
        const QString path = dir.filePath(QStringLiteral("session/narration-0a1b2c3d.m4a"));
        auto task = narrator.start(path);
        ASSERT_TRUE(waitFor([&] { return narrator.isRunning() || narrator.lastError(); }));
        ASSERT_TRUE(narrator.isRunning()) << narrator.lastError().value_or(QString()).toStdString();

        const double spoken =
            microphone.say(QStringLiteral("the save button is broken"), dir.path());
        ASSERT_GT(spoken, 0.5);
        EXPECT_TRUE(waitFor([&] { return !events.isEmpty(); }, speechLimit));
        narrator.stop();
        microphone.stop();

        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(events[0].kind, InputEventKind::speech);
        EXPECT_FALSE(events[0].text.value_or(QString()).trimmed().isEmpty());
        ASSERT_TRUE(events[0].endTime);
        EXPECT_GE(*events[0].endTime, events[0].time);

        const AudioFileProbe probe = AudioFileProbe::of(path);
        EXPECT_EQ(probe.codec, "aac");
        EXPECT_GE(probe.duration, spoken * 0.9);
        EXPECT_LT(probe.duration, spoken + 120.0);
    }

    {
        VoiceNoteRecorder recorder;
        const QString path = dir.filePath(QStringLiteral("capture/voice-note.m4a"));
        auto task = recorder.start(path);
        ASSERT_TRUE(waitFor([&] {
            return recorder.state().status == VoiceNoteRecorder::Status::recording ||
                   recorder.state().status == VoiceNoteRecorder::Status::failed;
        }));
        ASSERT_EQ(recorder.state().status, VoiceNoteRecorder::Status::recording)
            << recorder.state().reason.toStdString();

        ASSERT_GT(microphone.say(QStringLiteral("the menu is too small"), dir.path()), 0.5);
        EXPECT_TRUE(waitFor([&] { return !recorder.liveTranscript().isEmpty(); }, speechLimit));

        std::optional<std::optional<VoiceNoteRecorder::Note>> outcome;
        [](VoiceNoteRecorder &recorder,
           std::optional<std::optional<VoiceNoteRecorder::Note>> &outcome) -> QCoro::Task<> {
            outcome = co_await recorder.stop();
        }(recorder, outcome);
        EXPECT_TRUE(waitFor([&] { return outcome.has_value(); }));
        microphone.stop();

        ASSERT_TRUE(outcome && *outcome);
        EXPECT_EQ((*outcome)->path, path);
        EXPECT_FALSE((*outcome)->transcript.isEmpty());
        EXPECT_EQ(AudioFileProbe::of(path).codec, "aac");
    }
}
