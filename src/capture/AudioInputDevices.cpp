#include "capture/AudioInputDevices.h"

#include "platform/audio/AudioDevices.h"

#include <QHashFunctions>

namespace tollix::AudioInputDevices {

size_t qHash(const Device &device, size_t seed)
{
    return qHashMulti(seed, device.id, device.name);
}

QList<Device> list()
{
    QList<Device> devices;
    for (const platform::AudioDevice &device : platform::audioInputDevices())
        devices.append({device.id, device.name});
    return devices;
}

std::optional<Device> device(const QString &id)
{
    for (const Device &candidate : list())
        if (candidate.id == id)
            return candidate;
    return std::nullopt;
}

} // namespace tollix::AudioInputDevices
