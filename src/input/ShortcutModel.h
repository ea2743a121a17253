#pragma once

#include "input/RecordingState.h"

#include <QString>

namespace tollix {

// What the shortcut router asks of the application model. The model
// implements it; all calls on the main thread.
class ShortcutModel
{
public:
    virtual ~ShortcutModel() = default;

    // Marks a bug now, as the capture bar's capture button does; while
    // nothing records, the model only says so.
    virtual void markBug() = 0;
    // Starts stopping the recording and its session without waiting.
    virtual void stopRecording() = 0;
    // Starts recording the active project's remembered source (or asks for
    // one) without waiting.
    virtual void startRecordingWithProjectSource() = 0;
    // Opens the tool wheel at the pointer while recording.
    virtual void showToolWheel() = 0;
    virtual RecordingState recordingState() const = 0;
    // The leader chord of the settings, read at every key-down that is tested
    // against it.
    virtual QString leaderKey() const = 0;
};

} // namespace tollix
