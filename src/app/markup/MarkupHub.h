#pragma once

#include "input/RecordingState.h"

#include <QPointF>
#include <QRect>
#include <QUuid>

#include <memory>
#include <optional>

namespace tollix {

class RecordingEngine;

// What the markup needs of the rest of the model: the running recording
// (its state, its recorder, the area it records), the input log it pauses
// while the user draws, the browser that names the element under a note,
// and the system's beep. Main thread.
class MarkupHub
{
public:
    virtual ~MarkupHub() = default;

    virtual RecordingState recordingState() const = 0;
    // The running recording's recorder; null while nothing records.
    virtual std::shared_ptr<RecordingEngine> recorder() const = 0;
    // The recorded area in root-window coordinates; none when it cannot be
    // told.
    virtual std::optional<QRect> recordedFrame() const = 0;
    // Whether the recording knows its source (said when its area is unknown).
    virtual bool hasActiveSource() const = 0;
    // A paused input log keeps what the user does out of the timeline.
    virtual void setInputPaused(bool paused) = 0;
    // A note was placed at point (root coordinates): the page element under
    // it is looked up and stored with the note.
    virtual void nameNoteElement(const QPointF &point, const QUuid &noteID) = 0;
    // The system's beep for refused actions.
    virtual void beep() = 0;
};

} // namespace tollix
