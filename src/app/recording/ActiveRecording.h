#pragma once

#include "capture/AvailableContent.h"
#include "input/RecordingState.h"
#include "model/CaptureSource.h"
#include "model/ObservableProperty.h"

#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>

namespace tollix {

class CaptureLibrary;
class RecordingEngine;

// What is being recorded now: the recording's state, its session and its
// source. Every feature reads it; the recording controller changes it.
// Main thread.
class ActiveRecording : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    TOLLIX_OBSERVABLE(RecordingState, recordingState, setRecordingState, RecordingState::idle)
    // The session the running recording writes into.
    TOLLIX_OBSERVABLE(std::optional<QUuid>, activeSessionID, setActiveSessionID)
    TOLLIX_OBSERVABLE(std::optional<CaptureSource>, activeSource, setActiveSource)
    // The recording interface runs without capturing anything.
    TOLLIX_OBSERVABLE(bool, isFakeRecording, setIsFakeRecording, false)

    // The running recorder; null while nothing records.
    const std::shared_ptr<RecordingEngine> &recorder() const { return m_recorder; }
    void setRecorder(std::shared_ptr<RecordingEngine> recorder)
    {
        m_recorder = std::move(recorder);
    }
    bool hasRecorder() const { return m_recorder != nullptr; }
    // What the screen offered to record when it was last listed.
    const std::optional<AvailableContent> &availableContent() const { return m_availableContent; }
    void setAvailableContent(const AvailableContent &content) { m_availableContent = content; }

    // The project the running recording's session belongs to; none when
    // nothing records.
    std::optional<QUuid> projectID(const CaptureLibrary &library) const;

private:
    std::shared_ptr<RecordingEngine> m_recorder;
    std::optional<AvailableContent> m_availableContent;
};

} // namespace tollix
