#pragma once

#include <QString>

#include <optional>

// What this build of Tollix is: its version and its build number, each none
// when the build did not set it.
namespace tollix::BuildInfo {

std::optional<QString> shortVersion();
std::optional<QString> buildNumber();

} // namespace tollix::BuildInfo
