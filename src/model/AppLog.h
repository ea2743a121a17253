#pragma once

#include "platform/log/Logger.h"

namespace tollix {

using platform::Logger;
using platform::logPublic;

// The application's loggers, one per category, all under "com.tollix.app".
namespace AppLog {

inline constexpr const char *subsystem = "com.tollix.app";

Logger make(const QString &category);

const Logger &app();
const Logger &capture();
const Logger &input();
const Logger &ai();
const Logger &store();
const Logger &integrations();

} // namespace AppLog

} // namespace tollix
