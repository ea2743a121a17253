#pragma once

#include "model/CaptureSource.h"

#include <QSet>
#include <QString>

#include <optional>

namespace tollix {

// What every capture source has regardless of the content it came from.
class CaptureSources
{
public:
    // The persistent key: "display:" and the monitor name, "window:", the
    // window's class, ":" and its title, or "app:" and the class.
    static QString key(const CaptureSource &source);

    // The window class of a window's or an application's client; none for
    // a display.
    static std::optional<QString> bundleIdentifier(const CaptureSource &source);

    // Lower-case window classes of the Chromium-family browsers. Lower-case
    // a class before looking it up.
    static const QSet<QString> &chromiumBundleIDs();
};

} // namespace tollix
