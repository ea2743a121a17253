// The recording page's rules: its row texts and picker entries, the
// library's figures measured off the main thread, and the switches that go
// through the model; the page's widgets off screen.

#include "ports/FakeRecordingPort.h"
#include "support/ModelFixture.h"
#include "support/SettingsPageModel.h"

#include "app/ports/ModelRecordingPort.h"

#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/QtTextPrinting.h"
#include "support/WaitFor.h"
#include "ui/settings/RecordingPanel.h"
#include "ui/settings/RecordingPanelView.h"
#include "ui/settings/SettingSlider.h"
#include "ui/settings/SettingsControls.h"
#include "ui/settings/SettingsSwitch.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

QStringList labels(const QList<RecordingPanel::Choice> &choices)
{
    QStringList list;
    for (const RecordingPanel::Choice &choice : choices)
        list.append(choice.label);
    return list;
}

TEST(RecordingPanel, RowTexts)
{
    EXPECT_EQ(RecordingPanel::bufferDetail(1), QStringLiteral("Keep the last 1 minute locally"));
    EXPECT_EQ(RecordingPanel::bufferDetail(2), QStringLiteral("Keep the last 2 minutes locally"));
    EXPECT_EQ(labels(RecordingPanel::bufferChoices()),
              QStringList({"1 minute", "2 minutes", "3 minutes", "4 minutes", "5 minutes"}));
    const struct
    {
        double seconds;
        const char *postRoll;
        const char *pause;
    } cases[] = {
        {0, "0 s after the shortcut, so the failure is on video", "0.0 s of silence"},
        {7.9, "7 s after the shortcut, so the failure is on video", "7.9 s of silence"},
        {1.5, "1 s after the shortcut, so the failure is on video", "1.5 s of silence"},
        {6, "6 s after the shortcut, so the failure is on video", "6.0 s of silence"},
    };
    for (const auto &each : cases) {
        EXPECT_EQ(RecordingPanel::postRollDetail(each.seconds), QString::fromUtf8(each.postRoll));
        EXPECT_EQ(RecordingPanel::pauseDetail(each.seconds), QString::fromUtf8(each.pause));
    }
}

TEST(RecordingPanel, AStoredValueNoEntryHoldsGetsAnEntryOfItsOwn)
{
    const struct
    {
        qint64 stored;
        QStringList frameRates;
    } rates[] = {
        {10, {"5 fps", "10 fps", "15 fps", "20 fps", "30 fps"}},
        {12, {"5 fps", "10 fps", "12 fps", "15 fps", "20 fps", "30 fps"}},
        {60, {"5 fps", "10 fps", "15 fps", "20 fps", "30 fps", "60 fps"}},
        {1, {"1 fps", "5 fps", "10 fps", "15 fps", "20 fps", "30 fps"}},
    };
    for (const auto &each : rates)
        EXPECT_EQ(labels(RecordingPanel::frameRateChoices(each.stored)), each.frameRates)
            << each.stored;
    EXPECT_EQ(labels(RecordingPanel::resolutionChoices(10000)),
              QStringList({"1280 px", "1920 px", "2560 px", "Native"}));
    EXPECT_EQ(labels(RecordingPanel::resolutionChoices(3840)),
              QStringList({"1280 px", "1920 px", "2560 px", "3840 px", "Native"}));
}

TEST(RecordingPanel, SourceAndStorageSummaries)
{
    using State = RecordingState;
    const struct
    {
        State state;
        const char *source;
        const char *project;
        const char *shown;
    } sources[] = {
        {State::recording, "(untitled window)", "Firefox", "(untitled window)"},
        {State::idle, "DP-1", "Firefox", "Firefox"},
        {State::starting, "DP-1", "", "Chosen when a recording starts"},
        {State::recording, "", "", "Chosen when a recording starts"},
    };
    for (const auto &each : sources)
        EXPECT_EQ(RecordingPanel::sourceSummary(each.state, QString::fromUtf8(each.source),
                                                QString::fromUtf8(each.project)),
                  QString::fromUtf8(each.shown));

    const struct
    {
        StorageFigures figures;
        bool measuring;
        const char *shown;
    } storage[] = {
        {{}, true, "Calculating…"},
        {{}, false, "The library's size could not be read"},
        {{1'260'000'000, std::nullopt}, false, "1.3 GB used by recordings"},
        {{std::nullopt, 52'000'000'000}, false, "52.0 GB available"},
        {{3'400'000, 52'000'000'000}, false, "52.0 GB available · 3.4 MB used by recordings"},
    };
    for (const auto &each : storage)
        EXPECT_EQ(RecordingPanel::storageSummary(each.figures, each.measuring),
                  QString::fromUtf8(each.shown));
}

class RecordingPanelTest : public ::testing::Test
{
protected:
    test::SettingsPageModel model;
    AppSettings &settings = model.settings;
    test::FakeRecordingPort port;
};

TEST_F(RecordingPanelTest, TheLibraryIsMeasuredOffTheMainThread)
{
    QSemaphore walking;
    QSemaphore release;
    port.measure = [&] {
        walking.release();
        release.acquire();
        return StorageFigures{2'000'000, 9'000'000'000};
    };
    RecordingPanel panel(port, settings, model.recording, model.library);
    RecordingPanelView view(panel);
    // The view asked for the walk and came back while it still runs.
    ASSERT_TRUE(walking.tryAcquire(1, 10'000));
    EXPECT_EQ(view.storageDetail()->text(), QStringLiteral("Calculating…"));
    release.release();
    ASSERT_TRUE(test::waitFor([&] { return !panel.isMeasuring(); }));
    EXPECT_EQ(view.storageDetail()->text(),
              QStringLiteral("9.0 GB available · 2.0 MB used by recordings"));
}

TEST_F(RecordingPanelTest, ControlsFollowAndWriteTheirSettings)
{
    settings.setFramesPerSecond(12);
    settings.setHandsFreeCapture(false);
    RecordingPanel panel(port, settings, model.recording, model.library);
    RecordingPanelView view(panel);

    EXPECT_EQ(view.frameRatePicker()->currentText(), QStringLiteral("12 fps"));
    view.frameRatePicker()->activated(view.frameRatePicker()->findText(QStringLiteral("20 fps")));
    EXPECT_EQ(settings.framesPerSecond(), 20);
    EXPECT_EQ(view.frameRatePicker()->currentText(), QStringLiteral("20 fps"));
    EXPECT_EQ(view.frameRatePicker()->findText(QStringLiteral("12 fps")), -1);

    settings.setMaxDimension(10000);
    EXPECT_EQ(view.resolutionPicker()->currentText(), QStringLiteral("Native"));

    // Talk to capture off: its two rows are dimmed, the switch flips the
    // stored state through the model.
    EXPECT_FALSE(view.keywordSwitch()->isEnabledTo(&view));
    EXPECT_FALSE(view.pauseSlider()->isEnabledTo(&view));
    view.talkSwitch()->click();
    EXPECT_EQ(port.talkCalls, QList<bool>({true}));
    EXPECT_FALSE(view.talkSwitch()->isChecked());
    settings.setHandsFreeCapture(true);
    EXPECT_TRUE(view.talkSwitch()->isChecked());
    EXPECT_TRUE(view.keywordSwitch()->isEnabledTo(&view));

    // Recording shows the pill and the source in place of Choose….
    model.recording.setActiveSource(
        CaptureSource{DisplayItem{QStringLiteral("DP-1"), QStringLiteral("DP-1"), true}});
    model.recording.setRecordingState(RecordingState::recording);
    EXPECT_EQ(view.sourceDetail()->text(), QStringLiteral("DP-1"));
    EXPECT_TRUE(view.chooseButton()->isHidden());
}

TEST_F(RecordingPanelTest, SlidersGiveOnlyStepsInsideTheirRange)
{
    SettingSlider pause(1.5, 6, 0.5, 3.5);
    EXPECT_DOUBLE_EQ(pause.value(), 3.5);
    pause.setValue(0.2);
    EXPECT_DOUBLE_EQ(pause.value(), 1.5);
    pause.setValue(9);
    EXPECT_DOUBLE_EQ(pause.value(), 6);
    pause.setValue(2.7);
    EXPECT_DOUBLE_EQ(pause.value(), 2.5);
}

TEST(LibraryFolderSize, CountsFilesWithoutFollowingSymbolicLinks)
{
    QTemporaryDir outside;
    QFile big(outside.filePath(QStringLiteral("big.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(100'000, 'x'));
    big.close();

    QTemporaryDir library;
    QDir root(library.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("Sessions/one")));
    QFile clip(root.filePath(QStringLiteral("Sessions/one/clip.mp4")));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write(QByteArray(1234, 'c'));
    clip.close();
    ASSERT_TRUE(QFile::link(big.fileName(), root.filePath(QStringLiteral("linked.bin"))));
    ASSERT_TRUE(QFile::link(outside.path(), root.filePath(QStringLiteral("Sessions/elsewhere"))));
    // A loop back to the root ends nowhere when followed.
    ASSERT_TRUE(QFile::link(root.path(), root.filePath(QStringLiteral("Sessions/loop"))));

    EXPECT_EQ(LibraryStore::directorySize(root.path()), 1234);
}

class ModelRecordingPortTest : public test::ModelFixture
{};

TEST_F(ModelRecordingPortTest, MeasuresTheLibraryAndItsVolume)
{
    ModelRecordingPort port(model());
    RecordingPanel panel(port, settings, model().activeRecording(), model().library());
    panel.measureStorage();
    ASSERT_TRUE(test::waitFor([&panel] { return !panel.isMeasuring(); }));
    EXPECT_TRUE(panel.storage().librarySize.has_value());
    EXPECT_TRUE(panel.storage().available.has_value());
}

} // namespace
