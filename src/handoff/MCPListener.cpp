#include "handoff/MCPListener.h"

#include "handoff/LoopbackPeer.h"
#include "handoff/MCPHttpRequest.h"
#include "model/AppLog.h"

#include <QScopeGuard>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <malloc.h>

#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tollix {

namespace {

// The listening socket's key in the epoll set; connections count from 1.
constexpr quint64 listeningKey = 0;

// What one connection may read in one turn of the loop: a client that
// sends fast waits for the next turn, so the others are served in between.
constexpr size_t bytesPerTurn = 256 * 1024;
// Connections accepted in one turn: clients that reconnect as fast as they
// are answered wait for the next turn rather than hold up the connections
// already open.
constexpr int acceptsPerTurn = 64;
// What a request is expected to answer, as a multiple of its body: a batch
// of prompts answers some forty times its size. At least what one report
// may answer, so that many small calls in work at once cannot pass the
// limit by far; at most a quarter of the limit, so that a few large
// requests are always worked at once.
constexpr qint64 answerGrowth = 64;
constexpr qint64 leastExpectedAnswer = 64 * 1024;
// A request this short is read ahead to learn whether it is small.
constexpr size_t smallRequestBytes = 4096;
// How often waiting requests look whether the held answers shrank on
// another listener's thread.
constexpr std::chrono::milliseconds waitingLook{20};
// Answers freed in a burst of closes are given back this long after the
// burst began, once the held answers are small.
constexpr std::chrono::milliseconds trimDelay{1000};

} // namespace

// One accepted connection: reads one request, answers it once, closes.
struct MCPListener::Connection
{
    Connection(int descriptor, ConnectionID id, MCPLoad &load) : fd(descriptor), id(id), load(load)
    {
        load.connectionOpened();
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    // Closing the descriptor also takes it out of the epoll set.
    ~Connection()
    {
        ::close(fd);
        load.release(room, unsent.size() - sent);
        load.freed(unsent.size());
        setWaiting(false);
        load.connectionClosed();
    }

    void setWaiting(bool now)
    {
        if (now != waiting)
            load.countWaiting(now ? 1 : -1);
        waiting = now;
    }

    const int fd;
    const ConnectionID id;
    MCPLoad &load;
    QByteArray received;
    // The answer; the part after sent is held until it is written.
    QByteArray unsent;
    qsizetype sent = 0;
    // Waits for the held answers to shrink: unread, or with its request
    // read but not worked. Only a reset wakes it meanwhile.
    bool waiting = false;
    std::optional<MCPHttpRequest> request;
    // Came to the front of the waiting line: it waits no more behind others.
    bool hasTurn = false;
    // Where its answer is held: requests expected to answer no more than
    // the least (a ping, a tool call) go past the larger ones that wait.
    MCPLoad::Room room = MCPLoad::Room::large;
    // The request is taken: whatever follows it is dropped.
    bool answered = false;
    // Its answer is made: in unsent until it is written.
    bool responded = false;
    // The peer has finished sending: once the answer is out, nothing is left.
    bool peerDone = false;
    bool waitingToWrite = false;
};

MCPListener::MCPListener(MCPDispatcher::ToolCaller callTool, int port,
                         std::chrono::milliseconds connectionLifetime,
                         std::shared_ptr<MCPLoad> load)
    : m_dispatcher(std::move(callTool), port), m_user(::getuid()),
      m_connectionLifetime(connectionLifetime), m_deadlineTimer(new QTimer(this)),
      m_load(std::move(load)), m_waitingTimer(new QTimer(this)), m_refusalTimer(new QTimer(this)),
      m_trimTimer(new QTimer(this))
{
    setListenBacklogSize(1024);
    m_deadlineTimer->setSingleShot(true);
    m_deadlineTimer->setTimerType(Qt::PreciseTimer);
    connect(m_deadlineTimer, &QTimer::timeout, this, &MCPListener::closeExpired);
    m_waitingTimer->setInterval(waitingLook);
    connect(m_waitingTimer, &QTimer::timeout, this, &MCPListener::workWaiting);
    m_refusalTimer->setSingleShot(true);
    connect(m_refusalTimer, &QTimer::timeout, this, [this] { logRefusals(false); });
    m_trimTimer->setSingleShot(true);
    m_trimTimer->setInterval(trimDelay);
    connect(m_trimTimer, &QTimer::timeout, this, &MCPListener::trimHeap);
}

MCPListener::~MCPListener()
{
    logRefusals(true);
    delete m_ready;
    m_connections.clear();
    if (m_epoll >= 0)
        ::close(m_epoll);
}

bool MCPListener::open(quint16 port)
{
    if (!listen(QHostAddress::LocalHost, port))
        return false;
    // The listening socket is served from the epoll set below, not by the
    // server's own notifier.
    pauseAccepting();
    int nonBlocking = 1;
    if (::ioctl(static_cast<int>(socketDescriptor()), FIONBIO, &nonBlocking) != 0 ||
        !watchListening(static_cast<int>(socketDescriptor()))) {
        AppLog::integrations().error(QStringLiteral("MCP listener could not watch its socket: %1"),
                                     QString::fromLocal8Bit(std::strerror(errno)));
        QTcpServer::close();
        return false;
    }
    return true;
}

bool MCPListener::serveAlongside(int listening)
{
    if (watchListening(listening))
        return true;
    AppLog::integrations().error(QStringLiteral("MCP listener could not watch its socket: %1"),
                                 QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool MCPListener::watchListening(int listening)
{
    m_listening = listening;
    socklen_t length = sizeof m_local;
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0 ||
        ::getsockname(listening, reinterpret_cast<sockaddr *>(&m_local), &length) != 0 ||
        !watchForConnections(true))
        return false;
    m_ready = new QSocketNotifier(m_epoll, QSocketNotifier::Read, this);
    connect(m_ready, &QSocketNotifier::activated, this, &MCPListener::serveReady);
    return true;
}

bool MCPListener::watchForConnections(bool watching)
{
    // Every serving thread watches the one listening socket; a new
    // connection wakes one of them, not all.
    epoll_event event{};
    event.events = EPOLLIN | EPOLLEXCLUSIVE;
    event.data.u64 = listeningKey;
    return ::epoll_ctl(m_epoll, watching ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, m_listening, &event) == 0;
}

void MCPListener::serveReady()
{
    epoll_event events[64];
    const int count = ::epoll_wait(m_epoll, events, std::size(events), 0);
    for (int i = 0; i < count; ++i) {
        const ConnectionID id = events[i].data.u64;
        if (id == listeningKey) {
            acceptWaiting();
            continue;
        }
        if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))
            receive(id);
        // Reading may have closed it.
        if (events[i].events & EPOLLOUT)
            if (Connection *connection = find(id))
                send(*connection);
    }
}

void MCPListener::acceptWaiting()
{
    const int listening = m_listening;
    for (int accepted = 0; accepted < acceptsPerTurn;) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(listening, reinterpret_cast<sockaddr *>(&peer), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            admit(fd, peer);
            ++accepted;
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            AppLog::integrations().error(QStringLiteral("MCP listener cannot accept: %1"),
                                         QString::fromLocal8Bit(std::strerror(errno)));
            watchForConnections(false);
            m_acceptResting = true;
        }
        return;
    }
}

void MCPListener::admit(int fd, const sockaddr_in &peer)
{
    // 127.0.0.1 is shared by every user of the machine; the tools hand out
    // what this user typed and where their files are.
    const auto owner = m_peers.owner(peer, m_local);
    if (!owner || *owner != m_user) {
        refuse(owner);
        ::close(fd);
        return;
    }
    const ConnectionID id = ++m_lastID;
    auto connection = std::make_unique<Connection>(fd, id, *m_load);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = id;
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) != 0)
        return;
    m_connections.emplace(id, std::move(connection));
    m_deadlines.emplace_back(QDeadlineTimer(m_connectionLifetime), id);
    if (!m_deadlineTimer->isActive())
        m_deadlineTimer->start(m_connectionLifetime);
    // A client sends its request as soon as it has connected: it is often
    // here already, and is answered without waiting for the next turn.
    receive(id);
}

// A peer that connects and closes again as fast as it can would write a
// line each time: refusals are counted and summed up now and then.
void MCPListener::refuse(std::optional<uid_t> owner)
{
    m_load->countRefusal(owner);
    if (!m_refusalTimer->isActive())
        m_refusalTimer->start(m_load->refusalInterval());
}

void MCPListener::logRefusals(bool stopping)
{
    const MCPLoad::RefusalSummary summary = m_load->refusalSummary(stopping);
    if (summary.line)
        AppLog::integrations().error(QStringLiteral("%1"), logPublic(*summary.line));
    if (!stopping && summary.askAgainIn.count() > 0)
        m_refusalTimer->start(summary.askAgainIn);
}

void MCPListener::receive(ConnectionID id)
{
    Connection *connection = find(id);
    if (!connection)
        return;
    if (connection->waiting) {
        // Only a reset wakes one whose request was read.
        if (connection->request) {
            close(id);
            return;
        }
        // Its request's bytes have come: a small whole one goes on past the
        // line, others wait on.
        if (!isSmallAndWhole(*connection)) {
            if (hasGone(*connection))
                close(id);
            return;
        }
        connection->setWaiting(false);
        watch(*connection, EPOLLIN);
    }
    // Nothing is read while the held answers are too large: the request
    // stays in the kernel until its turn.
    if (!connection->answered && connection->received.isEmpty() && !connection->hasTurn &&
        (othersWait() || !m_load->hasRoom(MCPLoad::Room::large)) && !isSmallAndWhole(*connection)) {
        wait(*connection, false);
        return;
    }
    char chunk[65536];
    for (size_t budget = bytesPerTurn; budget > 0;) {
        // Whatever follows the request (a body too long to keep among it)
        // is discarded in the kernel, unread.
        const ssize_t count =
            connection->answered ? ::recv(connection->fd, nullptr, budget, MSG_TRUNC | MSG_DONTWAIT)
                                 : ::read(connection->fd, chunk, std::min(sizeof chunk, budget));
        if (count > 0) {
            budget -= std::min(size_t(count), budget);
            if (connection->answered)
                continue;
            connection->received.append(chunk, count);
            // A whole request needs no further read to learn that the
            // socket is drained.
            if (count < qsizetype(sizeof chunk) && parseReceived(*connection))
                return;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The peer has gone, or has finished sending: before its request
        // was complete, or after the answer. One that has finished sending
        // may still wait for the answer, which may still be in work.
        if (count < 0 || !connection->answered ||
            (connection->responded && connection->unsent.isEmpty())) {
            close(id);
        } else {
            connection->peerDone = true;
            watch(*connection, connection->unsent.isEmpty() ? 0u : uint32_t(EPOLLOUT));
        }
        return;
    }
    if (!connection->answered)
        parseReceived(*connection);
}

// Answers or refuses the request once it is whole; false while it is not.
// The connection may be gone when it returns true.
bool MCPListener::parseReceived(Connection &connection)
{
    MCPHttpRequest request;
    switch (MCPHttpRequest::parse(connection.received, request, MCPDispatcher::maximumBodySize)) {
    case MCPHttpRequest::Parse::incomplete:
        return false;
    case MCPHttpRequest::Parse::refused:
        close(connection.id);
        return true;
    case MCPHttpRequest::Parse::complete:
        break;
    }
    connection.answered = true;
    connection.received.clear();
    handle(connection.id, std::move(request));
    return true;
}

void MCPListener::handle(ConnectionID id, MCPHttpRequest request)
{
    if (!request.isLocal())
        respond(id, 403, {});
    else if (request.method == u"POST" && request.bodyDropped)
        respond(id, MCPDispatcher::oversizedBodyAnswer());
    else if (request.method == u"POST")
        work(id, std::move(request));
    else if (request.method == u"DELETE")
        respond(id, 200, {});
    else
        respond(id, 405, {});
}

qint64 MCPListener::expectedAnswerBytes(const QByteArray &body) const
{
    return std::max(leastExpectedAnswer,
                    std::min(body.size() * answerGrowth, m_load->answerLimit() / 4));
}

void MCPListener::work(ConnectionID id, MCPHttpRequest request)
{
    Connection *connection = find(id);
    if (!connection)
        return;
    const qint64 expected = expectedAnswerBytes(request.body);
    connection->room =
        expected <= leastExpectedAnswer ? MCPLoad::Room::small : MCPLoad::Room::large;
    const bool small = connection->room == MCPLoad::Room::small;
    if ((!connection->hasTurn && !small && othersWait()) ||
        !m_load->tryHold(connection->room, expected)) {
        connection->request = std::move(request);
        wait(*connection, connection->hasTurn);
        return;
    }
    answerPost(QPointer(this), m_load, id, std::move(request.body), connection->room, expected);
}

bool MCPListener::isSmallAndWhole(const Connection &connection) const
{
    if (!m_load->hasRoom(MCPLoad::Room::small))
        return false;
    char ahead[smallRequestBytes];
    const ssize_t count = ::recv(connection.fd, ahead, sizeof ahead, MSG_PEEK | MSG_DONTWAIT);
    if (count <= 0)
        return false;
    MCPHttpRequest request;
    return MCPHttpRequest::parse(QByteArray::fromRawData(ahead, count), request,
                                 MCPDispatcher::maximumBodySize) ==
               MCPHttpRequest::Parse::complete &&
           expectedAnswerBytes(request.body) <= leastExpectedAnswer;
}

bool MCPListener::hasGone(const Connection &connection)
{
    char byte;
    const ssize_t count = ::recv(connection.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

bool MCPListener::othersWait()
{
    while (!m_waiting.empty()) {
        const Connection *connection = find(m_waiting.front());
        if (connection && connection->waiting)
            break;
        m_waiting.pop_front();
    }
    return !m_waiting.empty();
}

void MCPListener::wait(Connection &connection, bool atTheFront)
{
    connection.setWaiting(true);
    // Whatever it sends stays in the kernel meanwhile; one whose request
    // is unread wakes as bytes come, to learn whether it is small.
    watch(connection, connection.request ? 0u : uint32_t(EPOLLIN | EPOLLET));
    if (atTheFront)
        m_waiting.push_front(connection.id);
    else
        m_waiting.push_back(connection.id);
    if (!m_waitingTimer->isActive())
        m_waitingTimer->start();
}

void MCPListener::workWaiting()
{
    // Working one may close another connection, which looks again.
    if (m_workingWaiting)
        return;
    m_workingWaiting = true;
    const auto done = qScopeGuard([this] { m_workingWaiting = false; });
    while (!m_waiting.empty()) {
        const ConnectionID id = m_waiting.front();
        Connection *connection = find(id);
        if (!connection || !connection->waiting) {
            m_waiting.pop_front();
            continue;
        }
        const qint64 expected =
            connection->request ? expectedAnswerBytes(connection->request->body) : 0;
        if (connection->request ? !m_load->tryHold(connection->room, expected)
                                : !m_load->hasRoom(MCPLoad::Room::large))
            break;
        m_waiting.pop_front();
        // A client that gave up meanwhile has closed its socket, which then
        // has no owner: its request is not worked for nobody.
        if (m_peers.owner(connection->fd) != m_user) {
            m_load->release(connection->room, expected);
            close(id);
            continue;
        }
        connection->setWaiting(false);
        connection->hasTurn = true;
        watch(*connection, EPOLLIN);
        if (connection->request) {
            QByteArray body = std::move(connection->request->body);
            connection->request.reset();
            answerPost(QPointer(this), m_load, id, std::move(body), connection->room, expected);
        } else {
            // Its request is read now, and worked when there is room.
            receive(id);
        }
    }
    if (m_waiting.empty())
        m_waitingTimer->stop();
}

QCoro::Task<> MCPListener::answerPost(QPointer<MCPListener> listener, std::shared_ptr<MCPLoad> load,
                                      ConnectionID id, QByteArray body, MCPLoad::Room room,
                                      qint64 held)
{
    const MCPDispatcher *dispatcher = &listener->m_dispatcher;
    load->countInWork(1);
    const MCPAnswer answer = co_await dispatcher->handleBody(std::move(body));
    load->countInWork(-1);
    // The connection may have closed or expired meanwhile.
    if (listener)
        listener->respond(id, answer);
    // The answer is held now, in place of what it was expected to be.
    load->release(room, held);
    if (listener)
        listener->workWaiting();
}

void MCPListener::respond(ConnectionID id, const MCPAnswer &answer)
{
    respond(id, answer.status, answer.body);
}

void MCPListener::respond(ConnectionID id, int status, const QByteArray &body)
{
    Connection *connection = find(id);
    if (!connection)
        return;
    connection->unsent = MCPHttpRequest::response(status, body);
    connection->sent = 0;
    connection->responded = true;
    m_load->hold(connection->room, connection->unsent.size());
    send(*connection);
}

void MCPListener::send(Connection &connection)
{
    while (connection.sent < connection.unsent.size()) {
        const ssize_t count =
            ::send(connection.fd, connection.unsent.constData() + connection.sent,
                   static_cast<size_t>(connection.unsent.size() - connection.sent), MSG_NOSIGNAL);
        if (count > 0) {
            connection.sent += count;
            m_load->release(connection.room, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!connection.waitingToWrite) {
                connection.waitingToWrite = true;
                watch(connection, connection.peerDone ? EPOLLOUT : EPOLLIN | EPOLLOUT);
            }
            return;
        }
        close(connection.id);
        return;
    }
    m_load->freed(connection.unsent.size());
    connection.unsent = QByteArray();
    connection.sent = 0;
    if (connection.peerDone) {
        close(connection.id);
        return;
    }
    if (connection.waitingToWrite) {
        connection.waitingToWrite = false;
        watch(connection, EPOLLIN);
    }
    // Said all: the peer sees the end after the answer, and whatever it
    // still sends is read and dropped until it closes too (closing with
    // unread bytes would reset the connection and could lose the answer).
    ::shutdown(connection.fd, SHUT_WR);
}

void MCPListener::watch(const Connection &connection, uint32_t events)
{
    epoll_event event{};
    event.events = events;
    event.data.u64 = connection.id;
    ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, connection.fd, &event);
}

void MCPListener::close(ConnectionID id)
{
    if (m_connections.erase(id) == 0)
        return;
    if (!m_trimTimer->isActive())
        m_trimTimer->start();
    if (!m_waiting.empty())
        workWaiting();
    if (!m_acceptResting)
        return;
    m_acceptResting = false;
    watchForConnections(true);
}

// The heap keeps what large answers freed (its arenas grow to fit them and
// do not shrink by themselves): after a burst of them, it is given back.
void MCPListener::trimHeap()
{
    switch (m_load->trimDue()) {
    case MCPLoad::Trim::now:
        ::malloc_trim(0);
        break;
    case MCPLoad::Trim::later:
        m_trimTimer->start();
        break;
    case MCPLoad::Trim::notNeeded:
        break;
    }
}

MCPListener::Connection *MCPListener::find(ConnectionID id)
{
    const auto found = m_connections.find(id);
    return found == m_connections.end() ? nullptr : found->second.get();
}

void MCPListener::closeExpired()
{
    while (!m_deadlines.empty() && m_deadlines.front().first.hasExpired()) {
        close(m_deadlines.front().second);
        m_deadlines.pop_front();
    }
    if (!m_deadlines.empty())
        m_deadlineTimer->start(std::chrono::ceil<std::chrono::milliseconds>(
            m_deadlines.front().first.remainingTimeAsDuration()));
}

} // namespace tollix
