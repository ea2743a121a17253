#include "capture/SessionNarrator.h"
#include "capture/VoiceNoteRecorder.h"

#include "AudioFileProbe.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace tollix;
using tollix::test::AudioFileProbe;
using tollix::test::waitFor;

namespace {

constexpr int micRate = 16000;
constexpr std::chrono::milliseconds speechLimit{60'000};

// The test services' microphone: whatever 16 kHz mono 16-bit audio is
// written into its pipe is what the microphone hears. Writes never block
// the event loop: a full pipe (the sound server stops reading while nobody
// records) keeps the rest for the next turn.
class PipeMicrophone
{
public:
    PipeMicrophone() : m_fifo(qEnvironmentVariable("TOLLIX_TEST_MIC_FIFO"))
    {
        QObject::connect(&m_pump, &QTimer::timeout, [this] { pump(); });
    }
    ~PipeMicrophone() { stop(); }

    bool available() const { return !m_fifo.isEmpty() && QFile::exists(m_fifo); }

    // Queues text spoken by espeak-ng, then silence every 100 ms, as a real
    // microphone keeps delivering. Returns the speech's length in seconds.
    double say(const QString &text, const QString &folder)
    {
        const QString wav = folder + QStringLiteral("/speech.wav");
        const QString raw = folder + QStringLiteral("/speech.raw");
        if (QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, text}) !=
                0 ||
            QProcess::execute(QStringLiteral("sox"),
                              {wav, QStringLiteral("-r"), QString::number(micRate),
                               QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                               QStringLiteral("16"), QStringLiteral("-t"), QStringLiteral("raw"),
                               raw}) != 0)
            return 0;
        QFile speech(raw);
        if (!speech.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray samples = speech.readAll();
        if (m_fd < 0)
            m_fd = ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (m_fd < 0)
            return 0;
        m_pending += samples;
        pump();
        m_pump.start(100);
        return double(samples.size()) / 2.0 / micRate;
    }

    void stop()
    {
        m_pump.stop();
        m_pending.clear();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    void pump()
    {
        if (m_pending.isEmpty())
            m_pending = QByteArray(micRate / 10 * 2, '\0');
        const ssize_t written = ::write(m_fd, m_pending.constData(), size_t(m_pending.size()));
        if (written > 0)
            m_pending.remove(0, written);
    }

    QString m_fifo;
    int m_fd = -1;
    QByteArray m_pending;
    QTimer m_pump;
};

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

} // namespace
