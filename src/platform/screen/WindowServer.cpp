#include "platform/screen/WindowServer.h"

#include "platform/x11/XConnection.h"
#include "platform/x11/XWindowReading.h"

namespace tollix::platform {

WindowServer::WindowServer() : m_connection(x11::XConnection::open()) {}

WindowServer::~WindowServer() = default;

QList<ScreenDisplay> WindowServer::displays() const
{
    return x11::readDisplays(*m_connection);
}

QList<ScreenWindow> WindowServer::windows() const
{
    return x11::readClientWindows(*m_connection);
}

std::optional<ScreenWindow> WindowServer::window(quint64 id) const
{
    return x11::readWindow(*m_connection, Window(id));
}

QImage WindowServer::icon(quint64 id, int size) const
{
    return x11::readIcon(*m_connection, Window(id), size);
}

QPoint WindowServer::pointerPosition() const
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(m_connection->display(), m_connection->root(), &root, &child, &rootX, &rootY,
                  &windowX, &windowY, &mask);
    return QPoint(rootX, rootY);
}

bool WindowServer::isConnected() const
{
    return m_connection->sync();
}

} // namespace tollix::platform
