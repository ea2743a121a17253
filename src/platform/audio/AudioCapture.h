#pragma once

#include "platform/audio/AudioBuffer.h"

#include <QString>

#include <functional>
#include <memory>

namespace tollix::platform {

// One microphone capture: the device to hear, its format, and a tap that
// receives every buffer. Main thread, except the tap, which runs on the
// capture's own thread. Starting and stopping return at once: the device is
// opened and closed elsewhere, and a device that never sends anything
// holds up nobody.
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
    // The chosen input's name as the sound settings show it; empty when
    // there is none.
    virtual QString deviceName() const = 0;
    // Starts hearing with the tap. Throws AudioError when there is no input
    // to hear; a device that fails to open later is reported through
    // onFailure.
    virtual void start(Tap tap) = 0;
    // Once stop returns, the tap is no longer called.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // Called on the main thread when inputs come or go or the chosen one
    // goes away; the owner looks at format() and isRunning() again.
    std::function<void()> onConfigurationChange;
    // Called on the main thread, once, when the running stream failed (the
    // sound server went away or refused the input); the capture has
    // stopped.
    std::function<void(const QString &reason)> onFailure;
};

// The sound server (PulseAudio, or PipeWire's PulseAudio service).
std::unique_ptr<AudioCapture> makeSystemAudioCapture();

} // namespace tollix::platform
