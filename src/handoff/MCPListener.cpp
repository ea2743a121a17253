#include "handoff/MCPListener.h"

#include "handoff/LoopbackPeer.h"
#include "handoff/MCPHttpRequest.h"
#include "model/AppLog.h"

#include <QSocketNotifier>

#include <cerrno>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tollix {

// One accepted connection: reads one request, answers it once, closes. Works
// on the descriptor directly: a connection lives for one small exchange.
class MCPConnection : public QObject
{
public:
    MCPConnection(int descriptor, const MCPDispatcher &dispatcher, QObject *parent)
        : QObject(parent), m_fd(descriptor), m_readable(descriptor, QSocketNotifier::Read),
          m_dispatcher(dispatcher)
    {
        int nonBlocking = 1;
        ::ioctl(m_fd, FIONBIO, &nonBlocking);
        connect(&m_readable, &QSocketNotifier::activated, this, &MCPConnection::receive);
    }
    ~MCPConnection() override { closeDescriptor(); }

    void respond(int status, const QByteArray &body)
    {
        m_unsent = MCPHttpRequest::response(status, body);
        send();
    }

    // Ends the connection without a word.
    void close()
    {
        closeDescriptor();
        deleteLater();
    }

private:
    void receive()
    {
        char chunk[65536];
        for (;;) {
            const ssize_t count = ::read(m_fd, chunk, sizeof chunk);
            if (count > 0) {
                if (m_answered)
                    continue;
                m_received.append(chunk, count);
                // A whole request needs no further read to learn that the
                // socket is drained.
                if (count < qsizetype(sizeof chunk) && parseReceived())
                    return;
                continue;
            }
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            // The peer has finished: before its request was complete, or
            // after the answer.
            if (!m_answered || m_unsent.isEmpty())
                close();
            else
                m_readable.setEnabled(false);
            return;
        }
        if (!m_answered)
            parseReceived();
    }

    // Answers or refuses the request once it is whole; false while it is
    // not.
    bool parseReceived()
    {
        MCPHttpRequest request;
        switch (MCPHttpRequest::parse(m_received, request)) {
        case MCPHttpRequest::Parse::incomplete:
            return false;
        case MCPHttpRequest::Parse::refused:
            close();
            return true;
        case MCPHttpRequest::Parse::complete:
            break;
        }
        m_answered = true;
        m_received.clear();
        handle(std::move(request));
        return true;
    }

    void handle(MCPHttpRequest request)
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

    void send()
    {
        while (!m_unsent.isEmpty() && m_fd >= 0) {
            const ssize_t count = ::send(m_fd, m_unsent.constData(),
                                         static_cast<size_t>(m_unsent.size()), MSG_NOSIGNAL);
            if (count > 0) {
                m_unsent.remove(0, count);
                continue;
            }
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!m_writable) {
                    m_writable = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
                    connect(m_writable, &QSocketNotifier::activated, this, &MCPConnection::send);
                }
                m_writable->setEnabled(true);
                return;
            }
            close();
            return;
        }
        // Said all: the peer sees the end after the answer, and whatever it
        // still sends is read and dropped until it closes too (closing with
        // unread bytes would reset the connection and could lose the answer).
        if (m_writable)
            m_writable->setEnabled(false);
        ::shutdown(m_fd, SHUT_WR);
    }

    void closeDescriptor()
    {
        if (m_fd < 0)
            return;
        m_readable.setEnabled(false);
        if (m_writable)
            m_writable->setEnabled(false);
        ::close(m_fd);
        m_fd = -1;
    }

    int m_fd;
    QSocketNotifier m_readable;
    QSocketNotifier *m_writable = nullptr;
    const MCPDispatcher &m_dispatcher;
    QByteArray m_received;
    QByteArray m_unsent;
    bool m_answered = false;
};

MCPListener::MCPListener(MCPDispatcher::ToolCaller callTool, int port,
                         std::chrono::milliseconds connectionLifetime)
    : m_dispatcher(std::move(callTool), port), m_user(::getuid()),
      m_connectionLifetime(connectionLifetime), m_deadlineTimer(new QTimer(this))
{
    setListenBacklogSize(1024);
    m_deadlineTimer->setSingleShot(true);
    m_deadlineTimer->setTimerType(Qt::PreciseTimer);
    connect(m_deadlineTimer, &QTimer::timeout, this, &MCPListener::closeExpired);
}

void MCPListener::incomingConnection(qintptr socketDescriptor)
{
    const int fd = static_cast<int>(socketDescriptor);
    // 127.0.0.1 is shared by every user of the machine; the tools hand out
    // what this user typed and where their files are.
    const auto owner = m_peers.owner(fd);
    if (!owner || *owner != m_user) {
        if (owner)
            AppLog::integrations().error(QStringLiteral("MCP connection from user %1 refused"),
                                         static_cast<qint64>(*owner));
        else
            AppLog::integrations().error(
                QStringLiteral("MCP connection from an unknown peer refused"));
        ::close(fd);
        return;
    }
    auto *connection = new MCPConnection(fd, m_dispatcher, this);
    m_deadlines.emplace_back(QDeadlineTimer(m_connectionLifetime), connection);
    if (!m_deadlineTimer->isActive())
        m_deadlineTimer->start(m_connectionLifetime);
}

void MCPListener::closeExpired()
{
    while (!m_deadlines.empty() && m_deadlines.front().first.hasExpired()) {
        if (MCPConnection *connection = m_deadlines.front().second)
            connection->close();
        m_deadlines.pop_front();
    }
    if (!m_deadlines.empty())
        m_deadlineTimer->start(std::chrono::ceil<std::chrono::milliseconds>(
            m_deadlines.front().first.remainingTimeAsDuration()));
}

} // namespace tollix
