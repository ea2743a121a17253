// The capture bar in its states, its tooltips, the audio source menu and
// the markup strip.

#include "GalleryPages.h"

#include "app/AppModel.h"
#include "app/library/LibraryHealthController.h"
#include "app/markup/MarkupController.h"
#include "app/narration/NarrationController.h"
#include "app/ports/ModelCaptureBarPort.h"
#include "app/recording/ActiveRecording.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/capture/AudioSourceMenu.h"
#include "ui/capture/BarTooltipWindow.h"
#include "ui/capture/CaptureBarTooltips.h"
#include "ui/capture/CaptureBarWindow.h"
#include "ui/capture/MarkupStripView.h"
#include "ui/capture/RecordingControlBar.h"

#include <QPainter>
#include <QTemporaryDir>

namespace tollix::gallery {

namespace {

// The widget as it shows, over the light desktop it usually floats on.
bool saveWindow(QWidget &widget, const QString &folder, const QString &name)
{
    return saveOverDesktop(widget, folder, name, [](QPainter &painter, const QRect &area) {
        painter.fillRect(area, QColor(0xD9, 0xDD, 0xE3));
    });
}

bool render(const QString &folder)
{
    QTemporaryDir library;
    LibraryStore store(library.path());
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    settings.setHasCompletedOnboarding(true);
    AppModel model(settings, store, {}, false);

    RecordingControlBar::Environment environment;
    environment.screens = [] {
        return QList<CaptureBarPlacement::Screen>{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}};
    };
    environment.pointer = [] { return QPointF(-100, -100); };
    environment.animate = false;
    ModelCaptureBarPort port(model.recording(), model.marking(), model.narration());
    RecordingControlBar bar({settings, model.library(), model.activeRecording(),
                             model.fixableProblems(), model.markup(), model.narration(), port},
                            environment);
    CaptureBarWindow *panel = bar.panel();
    if (!panel)
        return false;

    struct State
    {
        const char *name;
        RecordingState recording;
        bool expanded;
        bool drawing;
        bool handsFree;
        std::optional<QString> hovered;
    };
    const QList<State> states{
        {"capture-bar-idle-collapsed", RecordingState::idle, false, false, false, {}},
        {"capture-bar-idle-expanded", RecordingState::idle, true, false, false, {}},
        {"capture-bar-idle-hover-record", RecordingState::idle, true, false, false, "stop"},
        {"capture-bar-starting", RecordingState::starting, true, false, false, {}},
        {"capture-bar-recording-collapsed", RecordingState::recording, false, false, false, {}},
        {"capture-bar-recording-hover-bug", RecordingState::recording, true, false, false, "bug"},
        {"capture-bar-recording-markup-on", RecordingState::recording, true, true, true, {}},
        {"capture-bar-stopping", RecordingState::stopping, true, false, false, {}},
    };
    bool ok = true;
    for (const State &state : states) {
        model.activeRecording().setRecordingState(state.recording);
        model.markup().setIsDrawing(state.drawing);
        model.narration().setHandsFreeActive(state.handsFree);
        bar.state().setIntro(state.expanded);
        bar.state().setPointerButton(state.hovered);
        bar.refresh();
        ok &= saveWindow(*panel, folder, QString::fromLatin1(state.name));
    }
    // A recording whose segments do not reach the disk, collapsed.
    model.activeRecording().setRecordingState(RecordingState::recording);
    model.libraryHealth().recordingWritesChanged(QStringLiteral("The disk is full"));
    bar.state().setIntro(false);
    bar.state().setPointerButton(std::nullopt);
    bar.refresh();
    ok &= saveWindow(*panel, folder, QStringLiteral("capture-bar-recording-not-saved"));
    model.libraryHealth().recordingWritesChanged(std::nullopt);

    // Tooltips, as the bar shows them while recording and while idle.
    const FixableProblem diskFull =
        FixableProblem::recordingNotSaved(QStringLiteral("The disk is full"));
    CaptureBarTooltips::Inputs inputs;
    inputs.captureKeys = QStringLiteral("Ctrl+Shift+B");
    inputs.toolWheelKeys = QStringLiteral("Alt+T");
    inputs.microphoneKeys = QStringLiteral("Super+F5");
    inputs.colorHex = QStringLiteral("FFD84A");
    inputs.tool = WheelTool::marker;
    inputs.microphoneName = QStringLiteral("Blue Yeti Stereo Microphone");
    struct Tip
    {
        const char *name;
        const char *id;
        RecordingState state;
    };
    for (const Tip &tip :
         QList<Tip>{{"capture-bar-tooltip-markup-idle", "markup", RecordingState::idle},
                    {"capture-bar-tooltip-markup-recording", "markup", RecordingState::recording},
                    {"capture-bar-tooltip-record", "stop", RecordingState::recording},
                    {"capture-bar-tooltip-record-not-saved", "stop", RecordingState::recording},
                    {"capture-bar-tooltip-audio", "audio", RecordingState::recording}}) {
        inputs.state = tip.state;
        inputs.notSaving.reset();
        if (QLatin1String(tip.name).endsWith(QLatin1String("not-saved")))
            inputs.notSaving = CaptureBarTooltips::Tooltip{diskFull.title, diskFull.message};
        const auto content =
            CaptureBarTooltips::tooltipContent(QString::fromLatin1(tip.id), inputs);
        BarTooltipWindow window;
        std::optional<QString> microphoneKeys;
        if (QLatin1String(tip.id) == QLatin1String("audio") && content->secondary)
            microphoneKeys = inputs.microphoneKeys;
        window.setContent(content->label, content->secondary, microphoneKeys);
        ok &= saveWindow(window, folder, QString::fromLatin1(tip.name));
    }

    // The audio source menu: talk to capture on a long-named device, and off.
    const QList<AudioSourceMenu::Device> devices{
        {QStringLiteral("alsa_input.usb-1"), QStringLiteral("USB Audio Device")},
        {QStringLiteral("alsa_input.pci-0"),
         QStringLiteral("Built-in Audio Analog Stereo with a rather long name")},
        {QStringLiteral("bluez_input.0"), QStringLiteral("Headset Microphone")}};
    AudioSourceMenu chosen(devices, QStringLiteral("alsa_input.pci-0"));
    ok &= saveWindow(chosen, folder, QStringLiteral("audio-menu-device"));
    AudioSourceMenu none(devices, std::nullopt);
    ok &= saveWindow(none, folder, QStringLiteral("audio-menu-no-audio"));
    AudioSourceMenu empty({}, std::nullopt);
    ok &= saveWindow(empty, folder, QStringLiteral("audio-menu-no-devices"));

    // The markup strip: a tool and a colour chosen, then pointer mode and
    // freeze on with the white colour.
    model.markup().setActiveWheelTool(WheelTool::rectangle);
    model.markup().setDrawColorHex(QStringLiteral("FF4554"));
    MarkupStripView strip(model.markup());
    ok &= saveWindow(strip, folder, QStringLiteral("markup-strip"));
    model.markup().setActiveWheelTool(WheelTool::text);
    model.markup().setDrawColorHex(QStringLiteral("FFFFFF"));
    model.markup().setDrawClickThrough(true);
    model.markup().setDrawKeepVisible(true);
    model.markup().setIsFrozen(true);
    MarkupStripView switched(model.markup());
    ok &= saveWindow(switched, folder, QStringLiteral("markup-strip-switches-on"));
    return ok;
}

const Page page("capture-bar", render, Themes::lightAndDark);

} // namespace

} // namespace tollix::gallery
