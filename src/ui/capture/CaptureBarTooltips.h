#pragma once

#include "input/RecordingState.h"
#include "model/WheelTool.h"

#include <QString>

#include <optional>

namespace tollix {

// The tooltip of each capture bar button: what a press does now, or why it
// is unavailable, and the keys that do the same.
namespace CaptureBarTooltips {

struct Tooltip
{
    QString label;
    std::optional<QString> secondary;

    bool operator==(const Tooltip &) const = default;
};

// What the texts depend on, as the bar reads them.
struct Inputs
{
    RecordingState state = RecordingState::idle;
    // The active project remembers what to record.
    bool hasSource = false;
    bool isDrawing = false;
    WheelTool tool = WheelTool::pen;
    QString colorHex;
    // Talk to capture's microphone; none while talk to capture is off.
    std::optional<QString> microphoneName;
    // As the user set it; empty reads "Space".
    QString leaderKey;
    // Labels of the capture, tool-wheel and microphone hot keys
    // ("Ctrl+Shift+B").
    QString captureKeys;
    QString toolWheelKeys;
    QString microphoneKeys;
    // The problem of a recording whose segments do not reach the disk.
    std::optional<Tooltip> notSaving;
};

// While notSaving is given and the recording runs, the stop button tells it.
Tooltip stopButtonTooltip(RecordingState state, bool hasSource, const QString &leader,
                          const std::optional<Tooltip> &notSaving = std::nullopt);
Tooltip bugButtonTooltip(const QString &captureKeys, const QString &leader, RecordingState state);
Tooltip audioButtonTooltip(const std::optional<QString> &microphoneName, RecordingState state,
                           const QString &microphoneKeys);
Tooltip markupButtonTooltip(const Inputs &inputs);
// By button id ("audio", "stop", "markup", "bug"); none for any other id.
std::optional<Tooltip> tooltipContent(const QString &id, const Inputs &inputs);

// The microphone shortcut line that the audio button's tooltip shows while
// recording, in place of its secondary text.
inline constexpr const char *microphoneShortcutText = "· Shift+F10 · Start dictation with";

} // namespace CaptureBarTooltips

} // namespace tollix
