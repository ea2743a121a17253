#include "TestXClient.h"
#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "support/QuickRecordings.h"
#include "support/RealRecorderFixture.h"
#include "support/TemporaryLibrary.h"
#include "support/WaitFor.h"

#include "app/AppModel.h"
#include "app/hotkeys/HotKeyRegistry.h"
#include "app/hotkeys/HotKeysController.h"
#include "app/marking/MarkingController.h"
#include "app/permissions/PermissionProbe.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/RecordingController.h"
#include "app/recording/SystemCaptureEngines.h"
#include "platform/clock/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <X11/keysym.h>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;

namespace {

// Ctrl+Alt+Shift with keys no other test of the display uses.
constexpr quint32 modifiers =
    HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier | HotKeyCombo::shiftModifier;

QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// What ffprobe says of a clip's first video stream and its length.
struct Probe
{
    QString codec;
    double duration = 0;
};

Probe probe(const QString &clip)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                              "stream=codec_name:format=duration", "-of", "json", clip});
    if (!ffprobe.waitForFinished(60'000))
        return {};
    const QJsonObject json = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    Probe result;
    const QJsonArray streams = json.value("streams").toArray();
    if (!streams.isEmpty())
        result.codec = streams.first().toObject().value("codec_name").toString();
    result.duration = json.value("format").toObject().value("duration").toString().toDouble();
    return result;
}

// The application model with the real recorder, clip cutter, input
// monitor, key grabs and window picker on the test display. Short segments
// and a short post-roll keep it quick.
class RecordingRoadOnDisplay : public test::RealRecorderFixture
{
protected:
    void SetUp() override
    {
        RealRecorderFixture::SetUp();
        if (HasFatalFailure())
            return;
        settings.setHotKey(HotKeyCombo{quint16(XK_F11), modifiers});
        settings.setToolWheelHotKey(HotKeyCombo{quint16(XK_F12), modifiers});

        AppModel::Services services = realServices();
        services.hotKeys = &keys;
        makeModel(services);
    }

    void TearDown() override
    {
        RealRecorderFixture::TearDown();
        for (HotKeyManager::Slot slot : HotKeyManager::allSlots())
            keys.unregister(slot);
    }

    // Keeps the window moving so the screen keeps changing.
    void keepMoving(quint64 window)
    {
        QObject::connect(&mover, &QTimer::timeout, [window, step = 0]() mutable {
            ++step;
            test::xdotool(
                {"windowmove", QString::number(window), QString::number(40 + step % 8 * 20), "60"});
        });
        mover.start(150);
    }

    void stopAndWait()
    {
        auto stop = model->recording().stopRecording();
        ASSERT_TRUE(test::waitFor(
            [this] { return model->activeRecording().recordingState() == RecordingState::idle; },
            60s));
    }

    SystemHotKeys keys;
    test::TestXClient client;
    QTimer mover;
};

} // namespace

TEST_F(RecordingRoadOnDisplay, AMarkedBugIsSavedWithItsClipAndEvents)
{
    const quint64 window =
        client.createWindow({"Changing", "Changer", 4242, QRect(40, 60, 320, 200)});
    keepMoving(window);

    model->hotKeys().registerCaptureHotKey();
    ASSERT_FALSE(model->fixableProblems().problems().contains(FixableProblem::Key::hotKey));
    const AvailableContent content = model->recording().loadAvailableContent();
    ASSERT_FALSE(content.displays.isEmpty());
    model->recording().startRecording(CaptureSource{content.displays.first()});
    ASSERT_EQ(model->activeRecording().recordingState(), RecordingState::recording)
        << model->recording().lastError().value_or("").toStdString();
    const double started = *model->recording().recordingStartHost();

    // At least one segment is finished before the mark.
    ASSERT_TRUE(test::waitFor([this] { return bufferFiles() >= 2; }, 60s));
    const double pressed = platform::Clock::system().hostTime();
    ASSERT_TRUE(test::xdotool({"key", "ctrl+alt+shift+F11"}));
    ASSERT_TRUE(
        test::waitFor([this] { return model->marking().lastMarkedBugID().has_value(); }, 30s));
    const double seen = platform::Clock::system().hostTime();
    const QUuid id = *model->marking().lastMarkedBugID();
    ASSERT_TRUE(
        test::waitFor([this] { return model->marking().pendingCaptureCount() == 0; }, 120s));

    const BugCapture capture = *model->library().bug(id);
    const Session session = *model->library().session(capture.sessionID);
    const QString folder = *store.bugFolderPath(capture, session);
    EXPECT_TRUE(folder.endsWith("/Sessions/" + session.folderName + "/Bugs/" + capture.folderName));
    EXPECT_TRUE(QRegularExpression("^bug-01_[0-9A-F]{8}$").match(capture.folderName).hasMatch())
        << capture.folderName.toStdString();

    const auto onDisk = BugCapture::fromJson(readJson(folder + "/bug.json"));
    EXPECT_EQ(onDisk.status, BugStatus::queued());
    ASSERT_TRUE(onDisk.clip);

    // The clip holds what was buffered before the mark and the post-roll.
    const Probe clip = probe(folder + "/capture.mp4");
    EXPECT_EQ(clip.codec, "h264");
    EXPECT_NEAR(clip.duration, onDisk.clip->durationSeconds, 0.3);
    EXPECT_GE(onDisk.clip->markOffset, pressed - started - 1.0);
    EXPECT_LE(onDisk.clip->markOffset, seen - started + 1.0);
    EXPECT_NEAR(clip.duration - onDisk.clip->markOffset, settings.postRollSeconds(), 1.0);

    const QImage thumbnail(folder + "/thumbnail.jpg");
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_LE(std::max(thumbnail.width(), thumbnail.height()), 640);

    const QList<InputEvent> events = store.loadEvents(capture, session);
    EXPECT_EQ(onDisk.eventCount, events.size());
    const auto mark = std::find_if(events.begin(), events.end(), [](const InputEvent &event) {
        return event.kind == InputEventKind::bugMark;
    });
    ASSERT_NE(mark, events.end());
    EXPECT_NEAR(mark->time, onDisk.clip->markOffset, 0.05);

    mover.stop();
    stopAndWait();
    const auto closed =
        Session::fromJson(readJson(*store.sessionFolder(session) + "/session.json"));
    EXPECT_TRUE(closed.endedAt);
    EXPECT_EQ(bufferFiles(), 0);
}

TEST_F(RecordingRoadOnDisplay, PointingAtAWindowRecordsIt)
{
    const quint64 window =
        client.createWindow({"Pick me", "Pickable", 4343, QRect(300, 200, 360, 240)});

    auto pointing = model->recording().startRecordingByPointing();
    ASSERT_TRUE(model->recording().isPickingSource());
    ASSERT_TRUE(engines.picker());
    // The pointer rests on the window until the picker frames it; a small
    // move now and then makes sure the picker hears of it.
    int checks = 0;
    ASSERT_TRUE(test::waitFor(
        [&] {
            if (checks++ % 100 == 0)
                test::xdotool({"mousemove", checks % 2 ? "480" : "481", "320"});
            const auto current = engines.picker()->current();
            const auto *picked =
                current ? std::get_if<WindowPickController::WindowTarget>(&*current) : nullptr;
            return picked && picked->windowID == window;
        },
        30s));
    ASSERT_TRUE(test::xdotool({"click", "1"}));
    ASSERT_TRUE(test::waitFor(
        [this] { return model->activeRecording().recordingState() == RecordingState::recording; },
        30s))
        << model->recording().lastError().value_or("").toStdString();
    EXPECT_FALSE(model->recording().isPickingSource());
    const auto *recorded = std::get_if<WindowItem>(&model->activeRecording().activeSource()->item);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->window, window);
    EXPECT_EQ(recorded->title, "Pick me");

    ASSERT_TRUE(test::waitFor([this] { return bufferFiles() >= 1; }, 60s));
    stopAndWait();
}
