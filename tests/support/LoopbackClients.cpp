#include "support/LoopbackClients.h"

#include "support/WaitFor.h"

#include <QDir>
#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>

namespace tollix::test {

namespace {

// Fewer than the listen queue takes, so that no connection waits for the
// kernel to retry it.
constexpr int connectionsAtOnce = 25;

bool settled(const QTcpSocket *socket)
{
    return socket->state() == QAbstractSocket::ConnectedState ||
           socket->state() == QAbstractSocket::UnconnectedState;
}

} // namespace

int openDescriptorCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                   .size());
}

ListenerReply sendToListener(quint16 port, const QByteArray &bytes)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!waitFor([&] { return settled(&socket); }) ||
        socket.state() != QAbstractSocket::ConnectedState)
        return {};
    socket.write(bytes);
    ListenerReply reply;
    reply.closed = waitFor([&] {
        reply.answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    reply.answer += socket.readAll();
    return reply;
}

IdleConnections::IdleConnections(quint16 port, int count)
{
    while (m_sockets.size() < count) {
        const qsizetype first = m_sockets.size();
        for (int i = 0; i < connectionsAtOnce && m_sockets.size() < count; ++i) {
            m_sockets.append(new QTcpSocket);
            m_sockets.last()->connectToHost(QHostAddress::LocalHost, port);
        }
        waitFor([&] { return std::all_of(m_sockets.begin() + first, m_sockets.end(), settled); });
    }
}

IdleConnections::~IdleConnections()
{
    qDeleteAll(m_sockets);
}

} // namespace tollix::test
