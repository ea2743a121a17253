#include "platform/net/TokenLifetime.h"

#include <algorithm>
#include <cmath>

namespace tollix::net {

std::optional<std::chrono::milliseconds> tokenLifetime(double seconds)
{
    if (std::isnan(seconds))
        return std::nullopt;
    const double longest = std::chrono::duration<double>(longestTokenLifetime).count();
    const double held = std::clamp(seconds, 0.0, longest);
    return std::chrono::milliseconds(std::llround(held * 1000.0));
}

} // namespace tollix::net
