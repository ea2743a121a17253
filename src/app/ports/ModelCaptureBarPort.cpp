#include "app/ports/ModelCaptureBarPort.h"

#include "app/marking/MarkingController.h"
#include "app/narration/NarrationController.h"
#include "app/recording/RecordingController.h"

namespace tollix {

ModelCaptureBarPort::ModelCaptureBarPort(RecordingController &recording, MarkingController &marking,
                                         NarrationController &narration)
    : m_recording(recording), m_marking(marking), m_narration(narration)
{}

void ModelCaptureBarPort::startRecording()
{
    m_recording.startRecordingWithProjectSource();
}

void ModelCaptureBarPort::stopRecording()
{
    // The bar does not wait for the stop: its button follows the state.
    m_recording.stopRecording();
}

void ModelCaptureBarPort::markBug()
{
    m_marking.markBug(MarkRequest{});
}

void ModelCaptureBarPort::toggleMicrophone(const std::optional<QString> &deviceID)
{
    m_narration.toggleMicrophone(deviceID);
}

} // namespace tollix
