#pragma once

#include <QRect>
#include <QString>

namespace tollix::platform {

// One XRandR monitor as the X server reports it.
struct ScreenDisplay
{
    // The monitor's name ("DP-1", "HDMI-2"); it names the same screen across
    // restarts of the X server and of Tollix.
    QString name;
    // Root-window coordinates in pixels.
    QRect frame;
    // The primary monitor, or the first one when none is marked primary.
    bool isMain = false;

    bool operator==(const ScreenDisplay &) const = default;
};

} // namespace tollix::platform
