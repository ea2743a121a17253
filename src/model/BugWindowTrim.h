#pragma once

#include "model/BugWindow.h"

#include <optional>

namespace tollix {

// The trim a report's bug window suggests: the window widened on each side,
// so the lead-up and the aftermath stay in view, and kept inside the clip.
struct BugWindowTrim
{
    // How far the window is widened on each side, in seconds.
    static constexpr double margin = 4;
    // A trim made unasked must keep at least this much of the clip and cut
    // at least this much, or the whole clip is worth more.
    static constexpr double leastChange = 2;

    double start = 0;
    double end = 0;

    bool operator==(const BugWindowTrim &) const = default;

    // The widened window in a clip of clipLength seconds; none when the
    // window does not read (see BugWindow::seconds) or misses the clip.
    static std::optional<BugWindowTrim> around(const BugWindow &window, double clipLength);

    // Whether the trim is worth making without being asked.
    bool isWorthApplying(double clipLength) const;
    // Whether a stored trim is this one, to a hundredth of a second.
    bool matches(double storedStart, double storedEnd) const;
};

} // namespace tollix
