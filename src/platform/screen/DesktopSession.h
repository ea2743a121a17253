#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

namespace tollix::platform {

// The kind of desktop session Tollix runs in.
enum class DesktopSession {
    // An X11 session: the X layer sees every window.
    x11,
    // A Wayland session, with or without XWayland: the X layer sees only
    // XWayland's own clients.
    wayland,
    // Neither an X display nor a Wayland display is named.
    none,
};

// A session is a Wayland session when XDG_SESSION_TYPE says so or a Wayland
// display is named, whatever DISPLAY says: desktops set DISPLAY for XWayland.
DesktopSession
desktopSession(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// The Qt platform plugin Tollix asks for before its application object
// exists, or empty to leave Qt's own choice. In a Wayland session with
// XWayland its windows go through X11 ("xcb"): the capture bar, the toasts
// and the overlays place, stack and fade themselves there, which Qt's
// Wayland plugin cannot. A plugin the user names is kept.
QByteArray
qtPlatformFor(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace tollix::platform
