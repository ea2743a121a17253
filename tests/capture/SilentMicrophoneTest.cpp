// The real microphone of the test services while nothing feeds its pipe: a
// device that is there but sends nothing, as a muted or suspended one does.

#include "capture/SessionNarrator.h"
#include "capture/VoiceNoteRecorder.h"
#include "platform/audio/AudioCapture.h"

#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using namespace tollix;
using tollix::test::waitFor;
using namespace std::chrono_literals;

namespace {

bool testMicrophoneExists()
{
    return QFile::exists(qEnvironmentVariable("TOLLIX_TEST_MIC_FIFO"));
}

// Whether a deferred delete posted inside an event handler is delivered
// while work runs in that handler, as a nested event loop would deliver it.
bool runsAnEventLoop(const std::function<void()> &work)
{
    QEventLoop loop;
    bool deletedDuringWork = false;
    QTimer::singleShot(0, &loop, [&] {
        QPointer<QObject> doomed = new QObject;
        doomed->deleteLater();
        work();
        deletedDuringWork = doomed.isNull();
        loop.quit();
    });
    loop.exec();
    return deletedDuringWork;
}

} // namespace

#define REQUIRE_TEST_MICROPHONE()                                                                  \
    if (!testMicrophoneExists()) {                                                                 \
        if (qEnvironmentVariableIsSet("TOLLIX_TEST_SERVICES"))                                     \
            FAIL() << "the test microphone pipe is missing";                                       \
        GTEST_SKIP() << "needs scripts/with-test-services";                                        \
    }

TEST(SilentMicrophone, TwoCapturesStartAndStopWithoutWaitingOrNestedLoops)
{
    REQUIRE_TEST_MICROPHONE();
    std::atomic<int> buffers = 0;
    auto first = platform::makeSystemAudioCapture();
    auto second = platform::makeSystemAudioCapture();
    ASSERT_GT(first->format().sampleRate, 0);
    EXPECT_FALSE(first->deviceName().isEmpty());
    std::optional<QString> failure;
    first->onFailure = [&](const QString &reason) { failure = reason; };

    // Narration and dictation hear the same silent device at once.
    EXPECT_FALSE(runsAnEventLoop([&] {
        first->start([&](const platform::AudioBuffer &) { ++buffers; });
        second->start([&](const platform::AudioBuffer &) { ++buffers; });
    }));
    EXPECT_TRUE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    // The main thread answers meanwhile.
    bool answered = false;
    QTimer::singleShot(0, [&] { answered = true; });
    EXPECT_TRUE(waitFor([&] { return answered; }));

    EXPECT_FALSE(runsAnEventLoop([&] {
        second->stop();
        first->stop();
    }));
    EXPECT_FALSE(first->isRunning());
    EXPECT_FALSE(failure) << failure->toStdString();
    // Nothing reaches a stopped capture's tap.
    const int heard = buffers;
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_EQ(buffers, heard);
}

TEST(SilentMicrophone, NarrationAndVoiceNotesSayNoSoundAndKeepListening)
{
    REQUIRE_TEST_MICROPHONE();
    QTemporaryDir dir;

    SessionNarrator narrator;
    std::optional<QString> narratorHeardNothingFrom;
    narrator.onNoSound = [&](const QString &device) { narratorHeardNothingFrom = device; };
    auto narration = narrator.start(dir.filePath(QStringLiteral("narration-0a1b2c3d.m4a")));
    ASSERT_TRUE(waitFor([&] { return narrator.isRunning() || narrator.lastError(); }));
    ASSERT_TRUE(narrator.isRunning()) << narrator.lastError().value_or(QString()).toStdString();

    VoiceNoteRecorder recorder;
    std::optional<QString> recorderHeardNothingFrom;
    QObject::connect(&recorder, &VoiceNoteRecorder::noSound,
                     [&](const QString &device) { recorderHeardNothingFrom = device; });
    auto note = recorder.start(dir.filePath(QStringLiteral("voice-note.m4a")));
    ASSERT_TRUE(waitFor([&] {
        return recorder.state().status == VoiceNoteRecorder::Status::recording ||
               recorder.state().status == VoiceNoteRecorder::Status::failed;
    }));
    ASSERT_EQ(recorder.state().status, VoiceNoteRecorder::Status::recording)
        << recorder.state().reason.toStdString();

    EXPECT_TRUE(waitFor([&] { return narratorHeardNothingFrom && recorderHeardNothingFrom; }, 60s));
    ASSERT_TRUE(narratorHeardNothingFrom);
    EXPECT_FALSE(narratorHeardNothingFrom->isEmpty());
    EXPECT_EQ(recorderHeardNothingFrom, narratorHeardNothingFrom);
    // Both go on listening.
    EXPECT_TRUE(narrator.isRunning());
    EXPECT_FALSE(narrator.lastError());
    EXPECT_EQ(recorder.state().status, VoiceNoteRecorder::Status::recording);

    EXPECT_FALSE(runsAnEventLoop([&] {
        narrator.stop();
        recorder.cancel();
    }));
    EXPECT_FALSE(narrator.isRunning());
}
