#pragma once

#include "platform/auth/RequestHead.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <chrono>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace tollix::platform {

// How long and how many connections a loopback listener keeps open.
struct LoopbackLimits
{
    // How long a connection may stay open: a browser sends its request
    // head at once and takes the short answer as soon as it comes.
    std::chrono::milliseconds deadline{std::chrono::seconds(10)};
    // Open at once; the oldest goes when one more arrives.
    int connections = 32;
};

// Serves the connections a loopback listener accepts: each sends one request
// head, which the answerer turns into the whole HTTP answer, and is closed
// once that is sent. A connection that is still open at its deadline is
// dropped, and so is the oldest when too many are open: any program on the
// computer can connect, and one that holds connections open must not keep
// the browser's out. Lives on the server's thread.
class LoopbackConnections : public QObject
{
    Q_OBJECT

public:
    using Answerer = std::function<QByteArray(const RequestHead &)>;

    LoopbackConnections(QTcpServer *server, Answerer answerer, QObject *parent = nullptr);

    // For connections accepted from now on.
    void setLimits(const LoopbackLimits &limits) { m_limits = limits; }
    qsizetype openCount() const { return m_open.size(); }

private:
    void accept(QTcpSocket *socket);
    void read(QTcpSocket *socket);
    void drop(QTcpSocket *socket);
    void forget(QTcpSocket *socket);

    QTcpServer *m_server;
    Answerer m_answerer;
    LoopbackLimits m_limits;
    // Oldest first.
    QList<QTcpSocket *> m_open;
};

} // namespace tollix::platform
