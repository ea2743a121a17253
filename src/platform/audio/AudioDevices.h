#pragma once

#include <QList>
#include <QString>

namespace tollix::platform {

struct AudioDevice
{
    // Stable across runs while the device stays plugged in.
    QString id;
    QString name;

    bool operator==(const AudioDevice &) const = default;
};

// The microphones present now, in the sound server's order. Monitors of
// outputs are not listed. Main thread.
QList<AudioDevice> audioInputDevices();

} // namespace tollix::platform
