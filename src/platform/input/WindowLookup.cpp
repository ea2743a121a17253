#include "platform/input/WindowLookup.h"

#include "platform/screen/ScreenError.h"
#include "platform/screen/ScreenWindow.h"

#include <algorithm>
#include <cmath>

#include "platform/x11/XWindowReading.h"

namespace tollix::platform {

namespace {

std::optional<QString> trimmedTitle(const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QList<Window> children(const x11::XConnection &connection, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window *list = nullptr;
    unsigned int count = 0;
    QList<Window> result;
    if (!XQueryTree(connection.display(), window, &root, &parent, &list, &count))
        return result;
    for (unsigned int i = 0; i < count; ++i)
        result.append(list[i]);
    if (list)
        XFree(list);
    return result;
}

std::optional<Window> parentOf(const x11::XConnection &connection, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window *list = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(connection.display(), window, &root, &parent, &list, &count))
        return std::nullopt;
    if (list)
        XFree(list);
    return parent;
}

bool hasProperty(const x11::XConnection &connection, Window window, const char *name)
{
    return connection.property(window, connection.atom(name), AnyPropertyType, 1).has_value();
}

// A window manager reparents each client into a frame of its own; the client
// is the descendant that carries WM_STATE.
Window clientOf(const x11::XConnection &connection, Window topLevel)
{
    if (hasProperty(connection, topLevel, "WM_STATE") ||
        hasProperty(connection, topLevel, "WM_CLASS"))
        return topLevel;
    QList<Window> level = children(connection, topLevel);
    for (int depth = 0; depth < 3 && !level.isEmpty(); ++depth) {
        QList<Window> next;
        for (Window child : level) {
            if (hasProperty(connection, child, "WM_STATE"))
                return child;
            next += children(connection, child);
        }
        level = next;
    }
    return topLevel;
}

Window topLevelOf(const x11::XConnection &connection, Window window)
{
    Window current = window;
    for (int depth = 0; depth < 64; ++depth) {
        const auto parent = parentOf(connection, current);
        if (!parent || *parent == 0 || *parent == connection.root())
            return current;
        current = *parent;
    }
    return current;
}

std::optional<Window> focusedClient(const x11::XConnection &connection)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(connection.display(), &focus, &revert);
    if (focus == None || focus == PointerRoot || focus == connection.root())
        return std::nullopt;
    return clientOf(connection, topLevelOf(connection, focus));
}

std::optional<Window> activeClient(const x11::XConnection &connection)
{
    const auto active =
        connection.property(connection.root(), connection.atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 1);
    if (!active)
        return focusedClient(connection);
    const auto ids = active->longs();
    if (ids.empty() || ids.front() == 0)
        return std::nullopt;
    return Window(ids.front());
}

} // namespace

WindowLookup::WindowLookup() = default;
WindowLookup::~WindowLookup() = default;

x11::XConnection *WindowLookup::connection()
{
    if (m_connection && m_connection->isBroken())
        m_connection.reset();
    if (!m_connection) {
        try {
            m_connection = x11::XConnection::open();
        } catch (const ScreenError &) {
            return nullptr;
        }
    }
    return m_connection.get();
}

std::optional<WindowUnderPointer> WindowLookup::windowAt(QPointF point)
{
    std::lock_guard lock(m_mutex);
    x11::XConnection *x = connection();
    if (!x)
        return std::nullopt;
    const QPoint pixel(int(std::floor(point.x())), int(std::floor(point.y())));
    QList<Window> ids = x11::clientWindowIds(*x);
    std::reverse(ids.begin(), ids.end());
    for (Window id : ids) {
        const auto window = x11::readWindow(*x, id);
        if (!window || !window->isNormal || !window->frame.contains(pixel) || window->pid <= 0)
            continue;
        WindowUnderPointer found;
        found.pid = window->pid;
        found.className = window->className;
        found.ownerName = window->className.isEmpty() ? QStringLiteral("App") : window->className;
        found.title = trimmedTitle(window->title);
        return found;
    }
    return std::nullopt;
}

std::optional<QString> WindowLookup::frontWindowTitle(qint32 pid)
{
    std::lock_guard lock(m_mutex);
    x11::XConnection *x = connection();
    if (!x)
        return std::nullopt;
    QList<Window> ids = x11::clientWindowIds(*x);
    std::reverse(ids.begin(), ids.end());
    for (Window id : ids) {
        const auto window = x11::readWindow(*x, id);
        if (window && window->isNormal && window->pid == pid)
            return trimmedTitle(window->title);
    }
    return std::nullopt;
}

std::optional<ActiveWindow> WindowLookup::activeWindow()
{
    std::lock_guard lock(m_mutex);
    x11::XConnection *x = connection();
    if (!x)
        return std::nullopt;
    x11::XErrorTrap trap(*x);
    const auto client = activeClient(*x);
    if (!client)
        return std::nullopt;
    const auto window = x11::readWindow(*x, *client);
    if (!window)
        return std::nullopt;
    ActiveWindow active;
    active.id = window->id;
    if (window->pid > 0)
        active.pid = window->pid;
    active.className = window->className;
    active.title = trimmedTitle(window->title);
    return active;
}

QList<OnScreenWindow> WindowLookup::onScreenWindows()
{
    std::lock_guard lock(m_mutex);
    QList<OnScreenWindow> windows;
    x11::XConnection *x = connection();
    if (!x)
        return windows;
    x11::XErrorTrap trap(*x);
    QList<Window> topLevels = children(*x, x->root());
    std::reverse(topLevels.begin(), topLevels.end());
    for (Window topLevel : topLevels) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(x->display(), topLevel, &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        const Window client = clientOf(*x, topLevel);
        OnScreenWindow window;
        window.number = quint32(client);
        window.pid = qint32(x->cardinalProperty(client, "_NET_WM_PID", XA_CARDINAL).value_or(0));
        window.bounds = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
        windows.append(window);
    }
    return windows;
}

} // namespace tollix::platform
