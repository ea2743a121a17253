#include "app/narration/Microphones.h"

#include "capture/AudioInputDevices.h"
#include "platform/audio/AudioDevices.h"

namespace tollix::Microphones {

QList<std::pair<QString, QString>> listed()
{
    QList<std::pair<QString, QString>> devices;
    for (const AudioInputDevices::Device &device : AudioInputDevices::list())
        devices.append({device.id, device.name});
    return devices;
}

std::optional<QString> defaultID()
{
    const std::optional<platform::AudioDevice> device = platform::defaultAudioInputDevice();
    if (!device)
        return std::nullopt;
    return device->id;
}

QString defaultName()
{
    const std::optional<platform::AudioDevice> device = platform::defaultAudioInputDevice();
    return device ? device->name : QStringLiteral("Microphone");
}

} // namespace tollix::Microphones
