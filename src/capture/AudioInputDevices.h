#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// The microphones the user may pick. A stored device id is matched back
// against the present devices; no entry stands for the default input, which
// callers represent by an empty id.
namespace AudioInputDevices {

struct Device
{
    QString id;
    QString name;

    bool operator==(const Device &) const = default;
};

size_t qHash(const Device &device, size_t seed = 0);

// The present microphones, in the sound server's order, as its last change
// notice left them.
QList<Device> list();
// The present device with this id, if any.
std::optional<Device> device(const QString &id);

} // namespace AudioInputDevices

} // namespace tollix
