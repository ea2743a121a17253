#include "GalleryPageModel.h"
#include "GalleryPages.h"
#include "GallerySettingsPage.h"
#include "ports/FakeRecordingPort.h"

#include "ui/settings/RecordingPanel.h"
#include "ui/settings/RecordingPanelView.h"

#include <QSemaphore>

#include <memory>

namespace tollix::gallery {

namespace {

bool saveRecording(test::FakeRecordingPort &port, PageModel &model, bool measured,
                   const QString &folder, const QString &name)
{
    RecordingPanel panel(port, model.settings, model.recording, model.library);
    auto *view = new RecordingPanelView(panel);
    if (measured && !waitUntil([&panel] { return !panel.isMeasuring(); }))
        return false;
    return saveSettingsPage(view, folder, name);
}

bool renderRecording(const QString &folder)
{
    bool ok = true;
    PageModel model;
    AppSettings &settings = model.settings;
    test::FakeRecordingPort port;
    // Answers only once the picture is taken: the page still measures.
    auto held = std::make_shared<QSemaphore>();
    port.measure = [held] {
        held->acquire();
        return StorageFigures{};
    };
    ok &= saveRecording(port, model, false, folder, QStringLiteral("recording-measuring"));
    held->release();

    port.measure = [] { return StorageFigures{3'420'000'000, 118'000'000'000}; };
    const QUuid project = model.addProject(QStringLiteral("Checkout"));
    model.changeProject(project, [](Project &checkout) {
        checkout.sourceDescription = QStringLiteral("Firefox — Checkout");
    });
    ok &= saveRecording(port, model, true, folder, QStringLiteral("recording-idle"));

    model.recording.setActiveSource(
        CaptureSource{DisplayItem{QStringLiteral("DP-1"), QStringLiteral("DP-1"), true}});
    model.recording.setRecordingState(RecordingState::recording);
    settings.setHandsFreeCapture(false);
    settings.setFramesPerSecond(12);
    settings.setMaxDimension(3840);
    settings.setToolWheelStyle(ToolWheelStyle::modern);
    ok &= saveRecording(port, model, true, folder,
                        QStringLiteral("recording-recording-custom-values"));

    port.measure = [] { return StorageFigures{}; };
    model.recording.setRecordingState(RecordingState::idle);
    model.changeProject(project, [](Project &checkout) {
        checkout.sourceDescription =
            QStringLiteral("A browser window whose title runs far longer "
                           "than the row has room for, and then some more");
    });
    ok &= saveRecording(port, model, true, folder, QStringLiteral("recording-unreadable-size"));
    return ok;
}

const Page recording("recording page", renderRecording);

} // namespace

} // namespace tollix::gallery
