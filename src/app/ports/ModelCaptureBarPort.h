#pragma once

#include "app/ports/CaptureBarPort.h"

namespace tollix {

class MarkingController;
class NarrationController;
class RecordingController;

// The capture bar's buttons, carried out by the recording, marking and
// narration controllers.
class ModelCaptureBarPort final : public CaptureBarPort
{
public:
    ModelCaptureBarPort(RecordingController &recording, MarkingController &marking,
                        NarrationController &narration);

    void startRecording() override;
    void stopRecording() override;
    void markBug() override;
    void toggleMicrophone(const std::optional<QString> &deviceID) override;

private:
    RecordingController &m_recording;
    MarkingController &m_marking;
    NarrationController &m_narration;
};

} // namespace tollix
