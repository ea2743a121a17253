#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>

namespace tollix::platform {

// One top-level client window as the X server reports it.
struct ScreenWindow
{
    quint64 id = 0;
    // _NET_WM_NAME, else WM_NAME; empty when the window has neither.
    QString title;
    // The WM_CLASS class ("Firefox") and instance ("Navigator") names.
    QString className;
    QString instanceName;
    // _NET_WM_PID; 0 when the client does not say.
    qint32 pid = 0;
    // The client area in root-window coordinates.
    QRect frame;
    // An ordinary application window: viewable, managed (not override-redirect),
    // not minimised, and of the normal or dialog type. Docks, panels, menus,
    // tooltips, notifications and desktop windows are not.
    bool isNormal = false;

    bool operator==(const ScreenWindow &) const = default;
};

} // namespace tollix::platform
