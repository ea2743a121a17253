#pragma once

#include "input/RecordingState.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

namespace platform {
class ScheduledCall;
class TimerSource;
} // namespace platform

// warning: the stop button while the recording cannot be written.
enum class BarButtonKind { normal, stop, audioOn, warning };

// One button of the capture bar as it shows now.
struct BarButtonSpec
{
    QString id;
    BarButtonKind kind = BarButtonKind::normal;
    // Shows the highlighted look whatever the pointer does.
    bool active = false;
    bool enabled = true;
    double opacity = 1;
    QString accessibleName;
};

struct BarButtonLook
{
    QColor fill;
    QColor border;
    QColor foreground;
};

// What the bar's buttons depend on.
struct BarButtonInputs
{
    RecordingState state = RecordingState::idle;
    bool handsFree = false;
    bool isDrawing = false;
    // The markup button is held down.
    bool pressing = false;
    bool expanded = false;
    // The recording's segments do not reach the disk.
    bool notSaving = false;
};

namespace CaptureBarButtons {

inline constexpr double buttonSize = 32;
inline constexpr double spacing = 5;
inline constexpr double sidePadding = 7;
inline constexpr double disabledOpacity = 0.72;

// The four buttons, left to right.
QList<BarButtonSpec> buttons(const BarButtonInputs &inputs);
// Highlighted when active, or when enabled and under the pointer or focused.
bool isHighlighted(const BarButtonSpec &button, const std::optional<QString> &hovered,
                   const std::optional<QString> &focused);
BarButtonLook look(BarButtonKind kind, bool highlighted);
// The button whose tooltip shows: the one under the pointer, else the one
// with keyboard focus.
std::optional<QString> highlightedID(const std::optional<QString> &pointer,
                                     const std::optional<QString> &focused);
// Where Tab (forward) or Shift+Tab moves the keyboard focus from current:
// the next enabled button in order, round past the ends; from no focus the
// first (or last) enabled one. None when no button is enabled.
std::optional<QString> nextFocus(const QList<BarButtonSpec> &buttons,
                                 const std::optional<QString> &current, bool forward);

} // namespace CaptureBarButtons

// The markup button's pointer gesture: a press that is held 0.32 s (without
// Ctrl, on an enabled button, without dragging more than 8) opens the
// markup strip; any other press toggles markup when it is released over the
// button, to stay on when Ctrl is held at the release.
class MarkupGesture
{
public:
    static constexpr double holdSeconds = 0.32;
    static constexpr double dragLimit = 8;

    MarkupGesture(platform::TimerSource &timers, std::function<void()> onHold);
    ~MarkupGesture();

    bool pressing() const { return m_pressing; }
    bool holdFired() const { return m_holdFired; }

    void press(bool enabled, bool ctrlHeld);
    // translation: how far the pointer moved since the press.
    void move(QPointF translation);
    // The markup toggle to run (its keepOn), or none after a hold or a
    // release outside the button.
    std::optional<bool> release(bool insideButton, bool ctrlHeld);

private:
    platform::TimerSource &m_timers;
    std::function<void()> m_onHold;
    std::shared_ptr<platform::ScheduledCall> m_hold;
    bool m_pressing = false;
    bool m_holdFired = false;
};

} // namespace tollix
