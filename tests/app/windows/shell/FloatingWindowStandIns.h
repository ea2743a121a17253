#pragma once

#include "app/Toast.h"
#include "app/marking/QuickCaptureState.h"
#include "app/ports/ModelNotchPort.h"
#include "model/ToolWheelStyle.h"
#include "support/QuietQuickActions.h"
#include "ui/notch/NotchPanelWindow.h"
#include "ui/notch/NotchUIState.h"
#include "ui/quick/QuickWindowController.h"
#include "ui/wheel/ToolWheelController.h"
#include "ui/wheel/ToolWheelWindow.h"

#include <memory>

namespace tollix::test {

// The toast a saved capture shows.
Toast savedCaptureToast();

// A quick capture window shown for capture 3 of "Screen · Shop" on a
// 1920x1080 screen.
std::unique_ptr<QuickWindowController> showQuickWindow(platform::TimerSource &timers);

// The review bar on its own, collapsed or open, shown at the top centre of a
// 1920x1080 screen.
struct ShownReviewBar
{
    std::unique_ptr<ModelNotchPort> port;
    NotchUIState ui;
    std::unique_ptr<NotchPanelWindow> window;
};
std::unique_ptr<ShownReviewBar> showReviewBar(AppModel &model, bool expanded);

// The tool picker of style, open off screen at (800, 500) with the sketch
// colours and six tools; nothing watches its clicks elsewhere.
std::unique_ptr<ToolWheelController> openPicker(ToolWheelStyle style);

} // namespace tollix::test
