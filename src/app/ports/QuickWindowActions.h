#pragma once

#include "app/marking/QuickCaptureState.h"

#include <QRect>
#include <QUuid>

#include <functional>
#include <optional>

namespace tollix {

// The model's callbacks for one quick capture window. Each holds the model
// weakly and does nothing (or gives nothing) once it is gone.
struct QuickWindowActions
{
    // Hands the state's choices to the capture.
    std::function<void(QuickCaptureState &)> commit;
    // Starts dictation into the state (a toggled dictation never sends by
    // itself), or stops the running one.
    std::function<void(QuickCaptureState &)> toggleDictation;
    // Hold to dictate: down starts, up stops, and the capture is sent once
    // the transcript is in the note.
    std::function<void(QuickCaptureState &, bool down)> holdDictation;
    // None: the system default.
    std::function<void(QuickCaptureState &, const std::optional<QString> &uid)> selectMicrophone;
    // Draw on the screen once, or to stay on while Ctrl is held.
    std::function<void()> markup;
    // Opens the markup tools next to the key (its rectangle on screen),
    // beside the window (its frame on screen).
    std::function<void(const QRect &keyRect, const QRect &windowFrame)> openMarkupStrip;
    std::function<std::optional<QUuid>()> activeProjectID;
    std::function<std::optional<QuickProjectDefaults>(QuickCaptureState &)> projectDefaults;
};

} // namespace tollix
