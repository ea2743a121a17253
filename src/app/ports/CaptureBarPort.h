#pragma once

#include <QString>

#include <optional>

namespace tollix {

// What the floating capture bar's buttons start beyond the bar: recording,
// marking and talk to capture's microphone. Main thread.
class CaptureBarPort
{
public:
    virtual ~CaptureBarPort() = default;

    // Records what the active project remembers (or asks what to record).
    virtual void startRecording() = 0;
    virtual void stopRecording() = 0;
    virtual void markBug() = 0;
    // Listens to the device, or turns talk to capture off without one.
    virtual void toggleMicrophone(const std::optional<QString> &deviceID) = 0;
};

} // namespace tollix
