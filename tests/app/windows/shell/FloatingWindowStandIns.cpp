#include "windows/shell/FloatingWindowStandIns.h"

#include "model/SketchPalette.h"
#include "platform/clock/Clock.h"
#include "platform/input/InputTap.h"
#include "ui/notch/NotchPlacement.h"
#include "ui/wheel/ToolWheelController.h"
#include "windows/panels/PanelCollaborators.h"

namespace tollix::test {

Toast savedCaptureToast()
{
    Toast toast;
    toast.title = QStringLiteral("Capture #3 saved");
    toast.subtitle = QStringLiteral("Analysing in the background");
    toast.symbol = QStringLiteral("checkmark.circle.fill");
    return toast;
}

std::unique_ptr<QuickWindowController> showQuickWindow(platform::TimerSource &timers)
{
    QuickWindowController::Environment environment;
    environment.timers = &timers;
    environment.pointerScreen = [] { return QRect(0, 0, 1920, 1080); };
    auto window = std::make_unique<QuickWindowController>(std::move(environment));
    window->show(std::make_unique<QuickCaptureState>(QUuid::createUuid(), 3,
                                                     QStringLiteral("Screen · Shop"), 30),
                 ToastPosition::topCenter, quietQuickActions());
    return window;
}

std::unique_ptr<ShownReviewBar> showReviewBar(AppModel &model, bool expanded)
{
    auto bar = std::make_unique<ShownReviewBar>();
    bar->port = std::make_unique<ModelNotchPort>(model);
    bar->ui.setExpanded(expanded);
    bar->window = std::make_unique<NotchPanelWindow>(notchCollaborators(model, *bar->port), bar->ui,
                                                     platform::Clock::system(), nullptr);
    bar->window->setExpandedLook(expanded);
    bar->window->setGeometry(NotchPlacement::frame(QRectF(0, 0, 1920, 1080), expanded).toRect());
    bar->window->show();
    return bar;
}

std::unique_ptr<ToolWheelController> openPicker(ToolWheelStyle style)
{
    ToolWheelController::Environment environment;
    environment.pointer = [] { return QPointF(800, 500); };
    environment.watchPresses = [](platform::InputTapHandlers) {
        return std::shared_ptr<platform::InputTap>();
    };
    auto picker = std::make_unique<ToolWheelController>(
        nullptr, [] { return ToastPosition::bottomRight; }, environment);
    ToolWheelRequest request;
    request.style = style;
    request.tools = {WheelTool::pen,    WheelTool::marker, WheelTool::rectangle,
                     WheelTool::circle, WheelTool::text,   WheelTool::eraser};
    request.colors = toolWheelColors();
    request.colorHex = QStringLiteral("FF3B30");
    request.closed = [] {};
    picker->open(request);
    return picker;
}

} // namespace tollix::test
