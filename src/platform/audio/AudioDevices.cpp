#include "platform/audio/AudioDevices.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace tollix::platform {

QList<AudioDevice> audioInputDevices()
{
    QList<AudioDevice> devices;
    for (const QAudioDevice &device : QMediaDevices::audioInputs()) {
        const QString id = QString::fromUtf8(device.id());
        // A sound server's monitor source replays an output; it is no microphone.
        if (id.endsWith(QLatin1String(".monitor")))
            continue;
        devices.append({id, device.description()});
    }
    return devices;
}

} // namespace tollix::platform
