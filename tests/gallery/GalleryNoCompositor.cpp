// The floating windows on a desktop where nothing composites windows: each
// shows opaque and only inside what it draws, over the desktop around it.

#include "GalleryPages.h"
#include "app/recording/ActiveRecording.h"
#include "windows/shell/FloatingWindowStandIns.h"

#include "app/AppModel.h"
#include "app/ports/ModelCaptureBarPort.h"
#include "platform/clock/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/x11/CompositorWatch.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/capture/AudioSourceMenu.h"
#include "ui/capture/BarTooltipWindow.h"
#include "ui/capture/MarkupStripView.h"
#include "ui/capture/RecordingControlBar.h"
#include "ui/kit/ToastPresenter.h"
#include "ui/latest/LatestInboxController.h"
#include "ui/latest/LatestInboxView.h"
#include "ui/latest/LatestPanelState.h"
#include "ui/latest/LatestPanelView.h"
#include "ui/quick/QuickFixTargetMenu.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace tollix::gallery {

namespace {

// The window as the display shows it, over a busy desktop: only inside its
// shape, so whatever the window leaves out shows the desktop and nothing
// shows black.
bool saveOnDesktop(QWidget &window, const QString &folder, const QString &name)
{
    return saveOverDesktop(
        window, folder, name,
        [](QPainter &painter, const QRect &area) {
            QLinearGradient wallpaper(area.topLeft(), area.bottomRight());
            wallpaper.setColorAt(0, QColor(0x3A, 0x6E, 0xA5));
            wallpaper.setColorAt(1, QColor(0xE8, 0xA8, 0x7C));
            painter.fillRect(area, wallpaper);
        },
        window.mask());
}

bool savePicker(ToolWheelStyle style, const QString &folder, const QString &name)
{
    const std::unique_ptr<ToolWheelController> picker = test::openPicker(style);
    return picker->window() && saveOnDesktop(*picker->window(), folder, name);
}

bool saveReviewBar(AppModel &model, bool expanded, const QString &folder, const QString &name)
{
    const auto bar = test::showReviewBar(model, expanded);
    return saveOnDesktop(*bar->window, folder, name);
}

bool render(const QString &folder)
{
    platform::CompositorWatch &compositor = platform::CompositorWatch::shared();
    compositor.setActive(false);
    QTemporaryDir library;
    LibraryStore store(library.path());
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    settings.setHasCompletedOnboarding(true);
    AppModel model(settings, store, {}, false);
    bool ok = true;

    platform::TimerSource &timers = platform::TimerSource::system();
    ToastPresenter toasts(timers);
    toasts.show(test::savedCaptureToast());
    ok &= saveOnDesktop(*toasts.panel(), folder, QStringLiteral("no-compositor-toast"));

    RecordingControlBar::Environment environment;
    environment.screens = [] {
        return QList<CaptureBarPlacement::Screen>{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}};
    };
    environment.pointer = [] { return QPointF(-100, -100); };
    environment.animate = false;
    model.activeRecording().setRecordingState(RecordingState::recording);
    ModelCaptureBarPort port(model.recording(), model.marking(), model.narration());
    RecordingControlBar bar({settings, model.library(), model.activeRecording(),
                             model.fixableProblems(), model.markup(), model.narration(), port},
                            environment);
    bar.state().setIntro(true);
    bar.refresh();
    if (bar.panel())
        ok &= saveOnDesktop(*bar.panel(), folder, QStringLiteral("no-compositor-capture-bar"));
    else
        ok = false;

    BarTooltipWindow tooltip;
    tooltip.setContent(QStringLiteral("Mark a bug"), QStringLiteral("Ctrl+Shift+B"));
    ok &= saveOnDesktop(tooltip, folder, QStringLiteral("no-compositor-capture-bar-tooltip"));
    AudioSourceMenu audio({{QStringLiteral("usb"), QStringLiteral("USB Audio Device")},
                           {QStringLiteral("pci"), QStringLiteral("Built-in Audio")}},
                          QStringLiteral("pci"));
    ok &= saveOnDesktop(audio, folder, QStringLiteral("no-compositor-audio-menu"));
    MarkupStripView strip(model.markup());
    ok &= saveOnDesktop(strip, folder, QStringLiteral("no-compositor-markup-strip"));

    ok &=
        savePicker(ToolWheelStyle::classic, folder, QStringLiteral("no-compositor-wheel-classic"));
    ok &= savePicker(ToolWheelStyle::modern, folder, QStringLiteral("no-compositor-wheel-modern"));
    ok &= savePicker(ToolWheelStyle::pie, folder, QStringLiteral("no-compositor-wheel-pie"));

    LatestPanelState latestState;
    LatestInboxController inbox(model.library(), platform::Clock::system(), timers);
    LatestPanelView latest(model.library(), model.activeRecording(), settings, latestState,
                           new LatestInboxView(inbox), {});
    latest.resize(390, latest.fittingHeight());
    ok &= saveOnDesktop(latest, folder, QStringLiteral("no-compositor-latest"));

    auto *fixMenu =
        new QuickFixTargetMenu({FixTarget::ampOrbs(), FixTarget::local(QStringLiteral("claude"))},
                               FixTarget::local(QStringLiteral("claude")), {}, {});
    std::unique_ptr<QWidget> fixWindow(
        fixMenu->putInWindow(nullptr, Qt::Tool | Qt::FramelessWindowHint));
    fixWindow->resize(fixMenu->sizeHint());
    ok &= saveOnDesktop(*fixWindow, folder, QStringLiteral("no-compositor-fix-target-menu"));

    ok &= saveReviewBar(model, false, folder, QStringLiteral("no-compositor-review-bar"));
    ok &= saveReviewBar(model, true, folder, QStringLiteral("no-compositor-review-panel"));

    const auto quick = test::showQuickWindow(timers);
    ok &= quick->panel() &&
          saveOnDesktop(*quick->panel(), folder, QStringLiteral("no-compositor-quick"));
    quick->close();

    compositor.setActive(true);
    return ok;
}

// Every window here keeps its own look whatever the desktop's theme: under
// the dark one each picture comes out the same, pixel for pixel, so the page
// renders once.
const Page page("no-compositor", render);

} // namespace

} // namespace tollix::gallery
