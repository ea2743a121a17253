#include "app/narration/Microphones.h"

#include "capture/AudioInputDevices.h"

#include <QAudioDevice>
#include <QMediaDevices>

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
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return std::nullopt;
    return QString::fromUtf8(device.id());
}

QString defaultName()
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    return device.isNull() ? QStringLiteral("Microphone") : device.description();
}

} // namespace tollix::Microphones
