#pragma once

#include "model/ToolWheelStyle.h"
#include "ui/capture/WheelTool.h"
#include "ui/settings/ProjectSection.h"
#include "ui/setup/OnboardingStep.h"
#include "ui/wheel/SketchPalette.h"

#include <QList>
#include <QString>

#include <functional>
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

// What the model opens the markup tool wheel with: its look, the tools and
// colours it offers, the ones shown as selected, and what picks do. The
// callbacks stay with the wheel until the next opening.
struct ToolWheelRequest
{
    ToolWheelStyle style = ToolWheelStyle::pie;
    QList<WheelTool> tools;
    // Only the classic and modern wheels show these.
    QList<NamedColor> colors;
    WheelTool tool = WheelTool::pen;
    QString colorHex;
    std::function<void(WheelTool)> pickTool;
    // A colour of the wheel, its hex as listed; the wheel stays open.
    std::function<void(const QString &hex)> pickColor;
    std::function<void()> pickCustomColor;
    // After an open wheel closed, however it closed.
    std::function<void()> closed;
};

// The markup tool wheel as the model's hot key drives it.
class ToolWheelPanel
{
public:
    virtual ~ToolWheelPanel() = default;
    virtual bool isOpen() const = 0;
    // Harmless when nothing is open.
    virtual void close() = 0;
    // Opens the wheel at the pointer, closing an open one first.
    virtual void open(const ToolWheelRequest &request) = 0;
    // The system's colour chooser, starting at hex; changed receives every
    // colour the user picks there, as six upper-case hex digits.
    virtual void chooseColor(const QString &hex, std::function<void(const QString &)> changed) = 0;
};

} // namespace tollix
