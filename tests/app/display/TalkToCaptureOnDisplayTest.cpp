#include "TestXClient.h"
#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "support/ModelFixture.h"
#include "support/PipeMicrophone.h"
#include "support/WaitFor.h"

#include "app/narration/NarrationController.h"
#include "app/narration/SystemSpeechEngines.h"
#include "app/recording/SystemCaptureEngines.h"
#include "platform/clock/TimerSource.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// The model recording the test display with the real recorder, input log,
// narrator and timers, hearing the test services' pipe microphone.
class TalkToCaptureOnDisplay : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::hasTestDisplay());
        if (!microphone.available()) {
            if (qEnvironmentVariableIsSet("TOLLIX_TEST_SERVICES"))
                FAIL() << "the test microphone pipe is missing";
            GTEST_SKIP() << "needs scripts/with-test-services";
        }
    }

    AppModel &realModel()
    {
        AppModel::Services real = services();
        real.capture = &engines;
        real.input = &engines;
        real.speech = &realSpeech;
        real.timers = &platform::TimerSource::system();
        real.clock = &platform::Clock::system();
        if (!m_model)
            m_model = std::make_unique<AppModel>(settings, *store, real);
        return *m_model;
    }

    test::PipeMicrophone microphone;
    SystemCaptureEngines engines;
    SystemSpeechEngines realSpeech;

private:
    std::unique_ptr<AppModel> m_model;
};

} // namespace

TEST_F(TalkToCaptureOnDisplay, ASpokenBugIsMarkedAfterThePause)
{
    settings.setHandsFreeCapture(true);
    settings.setHandsFreePauseSeconds(1.5);
    settings.setPostRollSeconds(0);
    settings.setAutoAnalyze(false);
    permissions.granted[PermissionKind::screenRecording] = true;
    AppModel &m = realModel();
    const AvailableContent content = m.recording().loadAvailableContent();
    ASSERT_FALSE(content.displays.isEmpty());
    m.recording().startRecording(CaptureSource{content.displays.first()});
    ASSERT_EQ(m.activeRecording().recordingState(), RecordingState::recording)
        << m.recording().lastError().value_or(QString()).toStdString();
    ASSERT_TRUE(test::waitFor([&] { return realSpeech.sessionNarrator().isRunning(); }))
        << m.recording().lastError().value_or(QString()).toStdString();

    QTemporaryDir dir;
    ASSERT_GT(microphone.say(QStringLiteral("the save button is broken"), dir.path(),
                             {QStringLiteral("-v"), QStringLiteral("en-us")}),
              0.5);
    const auto spoken = [&]() -> std::optional<BugCapture> {
        for (const CaptureSummary &capture : m.library().bugs())
            if (capture.whole().autoTriggered.value_or(false))
                return capture.whole();
        return std::nullopt;
    };
    ASSERT_TRUE(test::waitFor([&] { return spoken().has_value(); }, std::chrono::seconds(60)))
        << "heard: " << m.narration().narrationGroup().join(' ').toStdString();
    microphone.stop();
    EXPECT_FALSE(spoken()->comment.isEmpty());
    EXPECT_TRUE(m.narration().narrationGroup().isEmpty());

    auto stop = m.recording().stopRecording();
    ASSERT_TRUE(
        test::waitFor([&] { return m.activeRecording().recordingState() == RecordingState::idle; },
                      std::chrono::seconds(60)));
    const Session session = *m.library().session(spoken()->sessionID);
    ASSERT_TRUE(session.narrationSegments);
    EXPECT_EQ(session.narrationSegments->size(), 1);
}
