#pragma once

#include "model/CaptureSource.h"

#include <QSet>
#include <QString>

namespace tollix {

// What every capture source has regardless of the content it came from.
class CaptureSources
{
public:
    // The persistent key: "display:" and the monitor name, "window:", the
    // window's class, ":" and its title, or "app:" and the class.
    static QString key(const CaptureSource &source);

    // Lower-case window classes of the Chromium-family browsers. Lower-case
    // a class before looking it up.
    static const QSet<QString> &chromiumBundleIDs();
};

} // namespace tollix
