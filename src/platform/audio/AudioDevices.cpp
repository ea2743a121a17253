#include "platform/audio/AudioDevices.h"

#include "platform/audio/SoundServerInputs.h"

namespace tollix::platform {

namespace {

AudioDevice deviceOf(const SoundServerInputs::Input &input)
{
    return {QString::fromUtf8(input.name), input.description};
}

} // namespace

QList<AudioDevice> audioInputDevices()
{
    QList<AudioDevice> devices;
    for (const SoundServerInputs::Input &input : SoundServerInputs::shared().listing().inputs)
        devices.append(deviceOf(input));
    return devices;
}

std::optional<AudioDevice> defaultAudioInputDevice()
{
    const auto input = SoundServerInputs::shared().listing().defaultInput();
    if (!input)
        return std::nullopt;
    return deviceOf(*input);
}

} // namespace tollix::platform
