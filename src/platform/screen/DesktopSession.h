#pragma once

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

} // namespace tollix::platform
