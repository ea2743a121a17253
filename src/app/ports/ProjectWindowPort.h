#pragma once

#include "model/CaptureSummary.h"

namespace tollix {

// The other windows the settings window opens for its captures and
// projects. Main thread.
class ProjectWindowPort
{
public:
    virtual ~ProjectWindowPort() = default;

    // A capture saved for later comes up from the tray's panel.
    virtual void revealCapture(const CaptureSummary &capture) = 0;
    // Any other capture is selected in the Bugs window, which comes up.
    virtual void showInBugsWindow(const CaptureSummary &capture) = 0;
    virtual void openNewProject() = 0;
};

} // namespace tollix
