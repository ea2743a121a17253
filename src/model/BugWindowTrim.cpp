#include "model/BugWindowTrim.h"

#include <algorithm>
#include <cmath>

namespace tollix {

namespace {

// Stored trims go through JSON and the player: a hundredth of a second
// apart is the same trim.
constexpr double sameTrimTolerance = 0.01;

} // namespace

std::optional<BugWindowTrim> BugWindowTrim::around(const BugWindow &window, double clipLength)
{
    const auto seconds = window.seconds();
    if (!seconds)
        return std::nullopt;
    const BugWindowTrim trim{std::max(seconds->first - margin, 0.0),
                             std::min(seconds->second + margin, clipLength)};
    if (!(trim.start < trim.end))
        return std::nullopt;
    return trim;
}

bool BugWindowTrim::isWorthApplying(double clipLength) const
{
    const double kept = end - start;
    return kept >= leastChange && kept <= clipLength - leastChange;
}

bool BugWindowTrim::matches(double storedStart, double storedEnd) const
{
    return std::abs(storedStart - start) < sameTrimTolerance &&
           std::abs(storedEnd - end) < sameTrimTolerance;
}

} // namespace tollix
