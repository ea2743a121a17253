#include "platform/auth/LoopbackConnections.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace tollix::platform {

LoopbackConnections::LoopbackConnections(QTcpServer *server, Answerer answerer, QObject *parent)
    : QObject(parent), m_server(server), m_answerer(std::move(answerer))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            accept(socket);
    });
}

void LoopbackConnections::accept(QTcpSocket *socket)
{
    socket->setParent(this);
    m_open.append(socket);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    QTimer::singleShot(m_limits.deadline, socket, [this, socket] { drop(socket); });
    while (m_open.size() > qMax(m_limits.connections, 1))
        drop(m_open.first());
}

void LoopbackConnections::read(QTcpSocket *socket)
{
    const std::optional<RequestHead> head = RequestHead::take(socket);
    if (!head)
        return;
    // Anything after the head is not read: the connection is done.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const QPointer<QTcpSocket> alive(socket);
    const QByteArray answer = m_answerer(*head);
    if (!alive)
        return;
    socket->write(answer);
    socket->disconnectFromHost();
}

void LoopbackConnections::drop(QTcpSocket *socket)
{
    socket->abort();
    forget(socket);
}

void LoopbackConnections::forget(QTcpSocket *socket)
{
    if (m_open.removeOne(socket))
        socket->deleteLater();
}

} // namespace tollix::platform
