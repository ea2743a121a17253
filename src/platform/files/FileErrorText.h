#pragma once

#include <QString>

namespace tollix::platform {

// The reason a file operation failed with the system error errorNumber, as a
// sentence for the user: a full disk or quota is named as such rather than
// by the system's terse text.
QString fileErrorText(int errorNumber);

} // namespace tollix::platform
