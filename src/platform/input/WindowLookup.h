#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace tollix::platform {

namespace x11 {
class XConnection;
}

// The ordinary window under a point.
struct WindowUnderPointer
{
    qint32 pid = 0;
    // The application's name: its window class, "App" when it has none.
    QString ownerName;
    // Trimmed; none when empty.
    std::optional<QString> title;
    // The WM_CLASS class; empty when the window has none.
    QString className;
};

// The window that has the keyboard focus.
struct ActiveWindow
{
    quint64 id = 0;
    std::optional<qint32> pid;
    QString className;
    // Trimmed; none when empty.
    std::optional<QString> title;
};

// A top-level window that is shown, ordinary or not (panels, overlays).
struct OnScreenWindow
{
    // The client's window id, the number a toolkit knows its window by.
    quint32 number = 0;
    qint32 pid = 0;
    std::optional<QRect> bounds;
};

// Questions about the display's windows, read afresh on every call over an X
// connection of its own, opened on first use. Any thread may call; calls
// take turns. Without an X display every answer is empty.
class WindowLookup
{
public:
    WindowLookup();
    ~WindowLookup();

    WindowLookup(const WindowLookup &) = delete;
    WindowLookup &operator=(const WindowLookup &) = delete;

    // The front-most ordinary window whose frame contains point and whose
    // client names its process.
    std::optional<WindowUnderPointer> windowAt(QPointF point);
    // The title of the front-most ordinary window of process pid; none when
    // that window has no title, even when a window behind it has one.
    std::optional<QString> frontWindowTitle(qint32 pid);
    // _NET_ACTIVE_WINDOW; without a window manager, the top-level client
    // window that holds the input focus.
    std::optional<ActiveWindow> activeWindow();
    // Every viewable child of the root window, front-most first.
    QList<OnScreenWindow> onScreenWindows();

private:
    x11::XConnection *connection();

    std::mutex m_mutex;
    std::unique_ptr<x11::XConnection> m_connection;
};

} // namespace tollix::platform
