#pragma once

#include "app/ports/CaptureBarPort.h"

namespace tollix::test {

// The capture bar's port over plain fields: setters announce their change
// as the model would; the actions are recorded, and markup and the
// microphone change the fields the way the model does.
class FakeCaptureBarPort final : public CaptureBarPort
{
public:
    RecordingState state = RecordingState::idle;
    bool finished = true;
    bool hasSource = true;
    bool drawing = false;
    WheelTool tool = WheelTool::pen;
    QString colorHex = QStringLiteral("FF3B30");
    std::optional<NotSaving> problem;
    bool talkToCapture = false;
    std::optional<QString> microphoneName;
    QString microphoneID;
    QString leader;
    QString captureKeys = QStringLiteral("Ctrl+Shift+B");
    QString toolWheelKeys = QStringLiteral("Ctrl+Shift+T");
    QList<double> place;

    // Each toggleMarkup's keepOn; each microphone picked.
    QList<bool> markupToggles;
    QList<std::optional<QString>> microphonesPicked;
    int starts = 0;
    int stops = 0;
    int marks = 0;

    void setRecordingState(RecordingState value)
    {
        state = value;
        emit recordingStateChanged();
    }
    void setSetupFinished(bool value)
    {
        finished = value;
        emit setupFinishedChanged();
    }

    RecordingState recordingState() const override { return state; }
    bool setupFinished() const override { return finished; }
    bool projectHasSource() const override { return hasSource; }
    bool isDrawing() const override { return drawing; }
    WheelTool activeWheelTool() const override { return tool; }
    QString drawColorHex() const override { return colorHex; }
    std::optional<NotSaving> notSaving() const override { return problem; }
    bool talkToCaptureActive() const override { return talkToCapture; }
    std::optional<QString> talkToCaptureMicrophoneName() const override { return microphoneName; }
    QString talkToCaptureMicrophoneID() const override { return microphoneID; }
    void toggleMicrophone(const std::optional<QString> &deviceID) override
    {
        microphonesPicked.append(deviceID);
        if (deviceID)
            microphoneID = *deviceID;
    }
    QString leaderKey() const override { return leader; }
    QString captureKeysLabel() const override { return captureKeys; }
    QString toolWheelKeysLabel() const override { return toolWheelKeys; }
    QList<double> savedPlace() const override { return place; }
    void savePlace(const QList<double> &value) override { place = value; }
    // Markup needs a running recording, as the model's does.
    void toggleMarkup(bool keepOn) override
    {
        markupToggles.append(keepOn);
        if (state != RecordingState::recording)
            return;
        drawing = !drawing;
        emit markupChanged();
    }
    void startRecording() override { ++starts; }
    void stopRecording() override { ++stops; }
    void markBug() override { ++marks; }
};

} // namespace tollix::test
