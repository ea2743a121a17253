#pragma once

#include "platform/screen/ScreenDisplay.h"
#include "platform/screen/ScreenWindow.h"

#include <QImage>
#include <QList>
#include <QPoint>

#include <memory>
#include <optional>

namespace tollix::platform {

namespace x11 {
class XConnection;
}

// Answers questions about the X server's monitors and windows, afresh on
// every call, over a connection of its own. Use one object from one thread
// at a time.
class WindowServer
{
public:
    // Connects to the display that DISPLAY names; throws ScreenError.
    WindowServer();
    ~WindowServer();

    WindowServer(const WindowServer &) = delete;
    WindowServer &operator=(const WindowServer &) = delete;

    // The active monitors in the server's order; one covering the whole root
    // window when the server knows no monitors.
    QList<ScreenDisplay> displays() const;
    // The top-level client windows, bottom-most first. Without a window
    // manager (no _NET_CLIENT_LIST) these are the root's mapped children
    // that carry a WM_CLASS.
    QList<ScreenWindow> windows() const;
    // One window read afresh; none once it is gone.
    std::optional<ScreenWindow> window(quint64 id) const;
    // The window's _NET_WM_ICON closest to size: the smallest at least that
    // large, else the largest. Null when the window has none.
    QImage icon(quint64 id, int size) const;
    // The pointer in root coordinates.
    QPoint pointerPosition() const;
    // Whether the connection still works.
    bool isConnected() const;

private:
    std::unique_ptr<x11::XConnection> m_connection;
};

} // namespace tollix::platform
