#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>

namespace tollix::platform {

// What a screen stream records: a monitor, one window wherever it goes, or
// the windows of one application shown on a monitor.
struct ContentFilter
{
    enum class Kind { display, window, application };

    Kind kind = Kind::display;
    // The monitor of a display or application source, by its XRandR name.
    QString displayName;
    // The window of a window source.
    quint64 windowId = 0;
    // The application of an application source: its process, and its
    // WM_CLASS class for windows that do not name their process.
    qint32 pid = 0;
    QString className;
    // The recorded area when the filter was made, in root coordinates: the
    // monitor's frame or the window's client area.
    QRect contentRect;

    bool operator==(const ContentFilter &) const = default;
};

} // namespace tollix::platform
