#pragma once

#include "ui/settings/ProjectSection.h"
#include "ui/setup/OnboardingStep.h"

#include <optional>

namespace tollix {

// The windows the model brings up by itself, implemented by the
// application shell.
class AppWindows
{
public:
    virtual ~AppWindows() = default;
    virtual void showSetupWindow(OnboardingStep step) = 0;
    // Switches to section when one is given.
    virtual void showProjectWindow(std::optional<ProjectSection> section) = 0;
};

// The markup tool wheel as the model's hot key drives it.
class ToolWheelPanel
{
public:
    virtual ~ToolWheelPanel() = default;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // Opens the wheel at the pointer.
    virtual void open() = 0;
};

} // namespace tollix
