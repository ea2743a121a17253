#include "app/AppModel.h"

#include "app/Toasts.h"
#include "model/HexColor.h"
#include "platform/clock/TimerSource.h"

namespace tollix {

void AppModel::startFakeRecording()
{
    if (m_recordingState != RecordingState::idle || m_pendingCaptureCount > 0)
        return;
    setLastError(std::nullopt);
    setIsFakeRecording(true);
    setRecordingStartHost(hostTime());
    setRecordedElapsedSeconds(0);
    setBufferedSeconds(0);
    setRecordingState(RecordingState::recording);
    if (m_bufferTimer)
        m_bufferTimer->cancel();
    scheduleBufferTick();

    showToast(toasts().notice(QStringLiteral("Fake recording"),
                              QStringLiteral("The recording UI, without recording anything"),
                              QStringLiteral("circle.dashed"), hexColor(u"8E8E93"), 2.2));
}

void AppModel::stopFakeRecording()
{
    resetRecordingToIdle();
}

} // namespace tollix
