#pragma once

#include <QString>

namespace tollix {

// How the user opens the browser found on this computer for the bridge.
struct BrowserStartCommand
{
    // As people know it: "Google Chrome", "Chromium", ...
    QString browserName;
    // A shell command line: the debugging port and a profile folder of its own.
    QString command;

    bool operator==(const BrowserStartCommand &) const = default;
};

} // namespace tollix
