#pragma once

#include <QByteArray>
#include <QList>

#include <memory>

class QTcpSocket;

namespace tollix::test {

// How many descriptors this process has open.
int openDescriptorCount();

// What a loopback listener did with one request.
struct ListenerReply
{
    // Everything it sent back before it closed the connection.
    QByteArray answer;
    // False when the connection was still open at the wait's limit.
    bool closed = false;
};

// Connects to the listener on 127.0.0.1:port, sends bytes as they are, and
// waits for the listener to close the connection.
ListenerReply sendToListener(quint16 port, const QByteArray &bytes);

// Connections to a loopback listener that send nothing, as a local program
// holding the listener's connections would. Closed when this goes.
class IdleConnections
{
public:
    // Returns once every connection was made (and perhaps already closed by
    // the listener).
    IdleConnections(quint16 port, int count);
    ~IdleConnections();

    IdleConnections(const IdleConnections &) = delete;
    IdleConnections &operator=(const IdleConnections &) = delete;

private:
    QList<QTcpSocket *> m_sockets;
};

} // namespace tollix::test
