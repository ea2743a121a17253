#pragma once

#include <QByteArray>

namespace tollix::platform {

// Writes size bytes from data through an open descriptor, going on after an
// interruption; false with the system error in errorNumber when it fails. A
// write that takes nothing without an error counts as a full disk.
bool writeAll(int descriptor, const char *data, qint64 size, int *errorNumber);

// A hidden, random name beside name, for a file written there before it is
// renamed into place.
QByteArray temporaryName(const QByteArray &name);

} // namespace tollix::platform
