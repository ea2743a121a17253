#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tollix {

// The microphones as talk to capture's controls see them: the capture bar's
// audio menu, the microphone key and the device names, as the sound
// server's last change notice left them. Main thread.
namespace Microphones {

// The present microphones as (id, name), in the sound server's order.
QList<std::pair<QString, QString>> listed();
// The id of the system's default microphone; none without one.
std::optional<QString> defaultID();
// The default microphone's name; "Microphone" without one.
QString defaultName();

} // namespace Microphones

} // namespace tollix
