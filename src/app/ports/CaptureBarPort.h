#pragma once

#include "input/RecordingState.h"
#include "model/WheelTool.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tollix {

// What the floating capture bar asks of the model: the recording and the
// markup its buttons show, talk to capture's microphone behind the audio
// button, the keys its tooltips name, where the user left it, and what its
// buttons do. Main thread.
class CaptureBarPort : public QObject
{
    Q_OBJECT

public:
    // Why the running recording does not reach the disk, as its problem
    // tells it.
    struct NotSaving
    {
        QString title;
        QString message;
    };

    using QObject::QObject;

    virtual RecordingState recordingState() const = 0;
    // Onboarding is finished and not paused at the permissions step.
    virtual bool setupFinished() const = 0;
    // The active project remembers what to record.
    virtual bool projectHasSource() const = 0;
    virtual bool isDrawing() const = 0;
    virtual WheelTool activeWheelTool() const = 0;
    virtual QString drawColorHex() const = 0;
    virtual std::optional<NotSaving> notSaving() const = 0;

    // Talk to capture.
    virtual bool talkToCaptureActive() const = 0;
    // The microphone it listens to; none while it is off.
    virtual std::optional<QString> talkToCaptureMicrophoneName() const = 0;
    // The microphone the user chose for it; empty for the system default.
    virtual QString talkToCaptureMicrophoneID() const = 0;
    // Listens to the device, or turns talk to capture off without one.
    virtual void toggleMicrophone(const std::optional<QString> &deviceID) = 0;

    // As the user set it; empty reads "Space".
    virtual QString leaderKey() const = 0;
    // Labels of the capture and tool-wheel hot keys ("Ctrl+Shift+B").
    virtual QString captureKeysLabel() const = 0;
    virtual QString toolWheelKeysLabel() const = 0;

    // [centre x, bottom edge] where the bar was last left; empty before.
    virtual QList<double> savedPlace() const = 0;
    virtual void savePlace(const QList<double> &place) = 0;

    // Markup off, or on with the last tool; keepOn leaves it on after the
    // first sketch.
    virtual void toggleMarkup(bool keepOn) = 0;
    // Records what the active project remembers (or asks what to record).
    virtual void startRecording() = 0;
    virtual void stopRecording() = 0;
    virtual void markBug() = 0;

signals:
    void recordingStateChanged();
    void setupFinishedChanged();
    void talkToCaptureChanged();
    // Drawing went on or off, or the tool changed.
    void markupChanged();
    void notSavingChanged();
};

} // namespace tollix
