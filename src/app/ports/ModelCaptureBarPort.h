#pragma once

#include "app/ports/CaptureBarPort.h"

namespace tollix {

class AppModel;

// The capture bar's port, answered by the model.
class ModelCaptureBarPort final : public CaptureBarPort
{
    Q_OBJECT

public:
    explicit ModelCaptureBarPort(AppModel &model, QObject *parent = nullptr);

    RecordingState recordingState() const override;
    bool setupFinished() const override;
    bool projectHasSource() const override;
    bool isDrawing() const override;
    WheelTool activeWheelTool() const override;
    QString drawColorHex() const override;
    std::optional<NotSaving> notSaving() const override;
    bool talkToCaptureActive() const override;
    std::optional<QString> talkToCaptureMicrophoneName() const override;
    QString talkToCaptureMicrophoneID() const override;
    void toggleMicrophone(const std::optional<QString> &deviceID) override;
    QString leaderKey() const override;
    QString captureKeysLabel() const override;
    QString toolWheelKeysLabel() const override;
    QList<double> savedPlace() const override;
    void savePlace(const QList<double> &place) override;
    void toggleMarkup(bool keepOn) override;
    void startRecording() override;
    void stopRecording() override;
    void markBug() override;

private:
    AppModel &m_model;
};

} // namespace tollix
