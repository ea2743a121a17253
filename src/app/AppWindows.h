#pragma once

#include "model/OnboardingStep.h"
#include "model/ProjectSection.h"
#include "model/SketchPalette.h"
#include "model/ToolWheelStyle.h"
#include "model/WheelTool.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tollix {

struct BugCapture;
struct CaptureSummary;
class QuickCaptureState;

// The windows and panels the model brings up or asks about by itself,
// implemented by the application shell: the model never reaches a window
// any other way. A panel the shell does not have is not there: showing it
// does nothing, asking about it finds nothing.
class AppWindows
{
public:
    virtual ~AppWindows() = default;
    virtual void showSetupWindow(OnboardingStep step) = 0;
    // Switches to section when one is given.
    virtual void showProjectWindow(std::optional<ProjectSection> section) = 0;
    // Opens the quick capture window for a capture: its id, its number and
    // the buffer's length in seconds.
    virtual void showQuickWindow(const QUuid & /*id*/, qint64 /*number*/, double /*bufferSeconds*/)
    {}
    // Sends the open quick capture window when it still shows that capture.
    virtual void sendQuickWindow(const QUuid & /*bugID*/) {}
    // What the open quick capture window edits; none while it is closed.
    virtual QuickCaptureState *openQuickCapture() const { return nullptr; }
    // Opens the markup tools beside a key (key rectangle, window frame).
    virtual void openMarkupStrip(const QRect & /*keyRect*/, const QRect & /*windowFrame*/) {}
    // Shows the capture in the Latest panel; false without one, and the
    // Bugs window shows it instead.
    virtual bool revealInLatest(const CaptureSummary & /*capture*/) { return false; }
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
