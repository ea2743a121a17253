#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tollix::platform {

struct AudioDevice
{
    // Stable across runs while the device stays plugged in.
    QString id;
    QString name;

    bool operator==(const AudioDevice &) const = default;
};

// The microphones present now, in the sound server's order. Monitors of
// outputs are not listed. Any thread; the first call may wait a moment for
// the sound server's first answer.
QList<AudioDevice> audioInputDevices();
// The sound server's default microphone, else the first; none without one.
std::optional<AudioDevice> defaultAudioInputDevice();

} // namespace tollix::platform
