#include "handoff/MCPListener.h"

#include "handoff/HttpRequest.h"
#include "handoff/LoopbackPeer.h"
#include "model/AppLog.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <unistd.h>

namespace tollix {

namespace {

// One accepted connection: reads one request, answers it once, closes.
class MCPConnection : public QObject
{
public:
    MCPConnection(qintptr descriptor, const MCPDispatcher &dispatcher,
                  std::chrono::milliseconds lifetime, QObject *parent)
        : QObject(parent), m_socket(new QTcpSocket(this)), m_dispatcher(dispatcher)
    {
        m_socket->setSocketDescriptor(descriptor);
        connect(m_socket, &QTcpSocket::readyRead, this, &MCPConnection::receive);
        connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
            if (!m_answered)
                close();
        });
        QTimer::singleShot(lifetime, this, &MCPConnection::close);
    }

    void respond(int status, const QByteArray &body)
    {
        m_socket->write(HttpRequest::response(status, body));
        m_socket->disconnectFromHost();
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            deleteLater();
    }

private:
    void receive()
    {
        if (m_answered) {
            m_socket->readAll();
            return;
        }
        m_received += m_socket->readAll();
        HttpRequest request;
        switch (HttpRequest::parse(m_received, request)) {
        case HttpRequest::Parse::incomplete:
            return;
        case HttpRequest::Parse::refused:
            close();
            return;
        case HttpRequest::Parse::complete:
            break;
        }
        m_answered = true;
        m_received.clear();
        handle(std::move(request));
    }

    void handle(HttpRequest request)
    {
        if (!request.isLocal())
            respond(403, {});
        else if (request.method == u"POST")
            answerPost(QPointer(this), &m_dispatcher, std::move(request.body));
        else if (request.method == u"DELETE")
            respond(200, {});
        else
            respond(405, {});
    }

    static QCoro::Task<> answerPost(QPointer<MCPConnection> connection,
                                    const MCPDispatcher *dispatcher, QByteArray body)
    {
        const MCPAnswer answer = co_await dispatcher->handleBody(std::move(body));
        if (connection)
            connection->respond(answer.status, answer.body);
    }

    void close()
    {
        m_socket->abort();
        deleteLater();
    }

    QTcpSocket *m_socket;
    const MCPDispatcher &m_dispatcher;
    QByteArray m_received;
    bool m_answered = false;
};

} // namespace

MCPListener::MCPListener(MCPDispatcher::ToolCaller callTool, int port,
                         std::chrono::milliseconds connectionLifetime)
    : m_dispatcher(std::move(callTool), port), m_connectionLifetime(connectionLifetime)
{
    setListenBacklogSize(1024);
}

void MCPListener::incomingConnection(qintptr socketDescriptor)
{
    // 127.0.0.1 is shared by every user of the machine; the tools hand out
    // what this user typed and where their files are.
    const auto owner = LoopbackPeer::owner(static_cast<int>(socketDescriptor));
    if (!owner || *owner != ::getuid()) {
        if (owner)
            AppLog::integrations().error(QStringLiteral("MCP connection from user %1 refused"),
                                         static_cast<qint64>(*owner));
        else
            AppLog::integrations().error(QStringLiteral("MCP connection from an unknown peer "
                                                        "refused"));
        ::close(static_cast<int>(socketDescriptor));
        return;
    }
    new MCPConnection(socketDescriptor, m_dispatcher, m_connectionLifetime, this);
}

} // namespace tollix
