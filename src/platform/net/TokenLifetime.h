#pragma once

#include <chrono>
#include <optional>

namespace tollix::net {

// The longest a server may say a token or code stays valid; longer is read
// as this.
inline constexpr std::chrono::days longestTokenLifetime{20 * 365 + 5};

// How long a server's "expires_in" seconds last, held between none and
// longestTokenLifetime so that no figure a server sends can overflow the
// date it is added to. Nothing for a figure that is not a number.
std::optional<std::chrono::milliseconds> tokenLifetime(double seconds);

} // namespace tollix::net
