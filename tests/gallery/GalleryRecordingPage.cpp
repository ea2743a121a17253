#include "GalleryPages.h"
#include "GallerySettingsPage.h"
#include "ports/FakeRecordingPort.h"

#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "ui/settings/RecordingPanel.h"
#include "ui/settings/RecordingPanelView.h"

#include <QSemaphore>

#include <memory>

namespace tollix::gallery {

namespace {

bool saveRecording(test::FakeRecordingPort &port, AppSettings &settings, bool measured,
                   const QString &folder, const QString &name)
{
    RecordingPanel panel(port, settings);
    auto *view = new RecordingPanelView(panel);
    if (measured && !waitUntil([&panel] { return !panel.isMeasuring(); }))
        return false;
    return saveSettingsPage(view, folder, name);
}

bool renderRecording(const QString &folder)
{
    bool ok = true;
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    test::FakeRecordingPort port;
    // Answers only once the picture is taken: the page still measures.
    auto held = std::make_shared<QSemaphore>();
    port.measure = [held] {
        held->acquire();
        return StorageFigures{};
    };
    ok &= saveRecording(port, settings, false, folder, QStringLiteral("recording-measuring"));
    held->release();

    port.measure = [] { return StorageFigures{3'420'000'000, 118'000'000'000}; };
    port.projectSource = QStringLiteral("Firefox — Checkout");
    ok &= saveRecording(port, settings, true, folder, QStringLiteral("recording-idle"));

    port.state = RecordingState::recording;
    port.source = QStringLiteral("DP-1");
    settings.setHandsFreeCapture(false);
    settings.setFramesPerSecond(12);
    settings.setMaxDimension(3840);
    settings.setToolWheelStyle(ToolWheelStyle::modern);
    ok &= saveRecording(port, settings, true, folder,
                        QStringLiteral("recording-recording-custom-values"));

    port.measure = [] { return StorageFigures{}; };
    port.state = RecordingState::idle;
    port.projectSource = QStringLiteral("A browser window whose title runs far longer than the row "
                                        "has room for, and then some more");
    ok &= saveRecording(port, settings, true, folder, QStringLiteral("recording-unreadable-size"));
    return ok;
}

const Page recording("recording page", renderRecording);

} // namespace

} // namespace tollix::gallery
