#pragma once

#include <QByteArray>
#include <QStringView>

#include <thread>

namespace tollix::platform {

// The name the system shows for a thread whose work is labelled label:
// a reverse-domain label loses its leading "com." and has its dots turned
// into dashes ("com.tollix.capture" names the thread "tollix-capture"),
// cut to the 15 bytes Linux keeps, never inside a character.
QByteArray threadNameFor(QStringView label);

// Names thread after label, as threadNameFor gives it.
void nameThread(std::thread &thread, QStringView label);

} // namespace tollix::platform
