#pragma once

#include "platform/audio/AudioBuffer.h"

#include <QString>

#include <functional>
#include <memory>

namespace tollix::platform {

// One microphone capture: the device to hear, its format, and a tap that
// receives every buffer. Main thread, except the tap.
class AudioCapture
{
public:
    using Tap = std::function<void(const AudioBuffer &)>;

    virtual ~AudioCapture() = default;

    // Points the capture at the input with this id before it starts; false
    // when no present input has it (the default input stays chosen).
    virtual bool selectDevice(const QString &deviceID) = 0;
    // The chosen input's format now; a sample rate of 0 when there is none.
    virtual AudioFormat format() const = 0;
    // Starts hearing with the tap. Throws AudioError.
    virtual void start(Tap tap) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // Called on the main thread when inputs come or go or the chosen one
    // stops; the owner looks at format() and isRunning() again.
    std::function<void()> onConfigurationChange;
};

// Qt Multimedia over PulseAudio or PipeWire.
std::unique_ptr<AudioCapture> makeSystemAudioCapture();

} // namespace tollix::platform
