#pragma once

#include "handoff/LoopbackPeer.h"
#include "handoff/MCPDispatcher.h"
#include "handoff/MCPHttpRequest.h"
#include "handoff/MCPLoad.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>

#include <netinet/in.h>

class QSocketNotifier;

namespace tollix {

// The server's listening socket and its connections, on one serving thread.
// Connections from another user of the machine are closed unanswered.
//
// Every connection carries one small exchange, so they are served straight
// from one epoll set watched by the thread's event loop: accepting, reading
// and answering cost no objects or notifiers per connection. Several
// listeners on threads of their own may serve one listening socket: each
// accepts and answers its own connections.
//
// Answers wait in memory until their clients read them, and a client may
// never read: while the answers held by the server's listeners (and those
// expected of the requests in work) fill the load's limit, further requests
// wait unread, in the order they came, until clients read or close. Small
// requests have room of their own and go past them.
class MCPListener : public QTcpServer
{
public:
    MCPListener(MCPDispatcher::ToolCaller callTool, int port,
                std::chrono::milliseconds connectionLifetime, std::shared_ptr<MCPLoad> load);
    ~MCPListener() override;

    // Listens on 127.0.0.1; call on the thread that serves the connections.
    // On failure errorString() says why.
    bool open(quint16 port);
    // Serves connections of another listener's socket, which must stay open
    // for as long as this one lives; call on the thread that serves them.
    bool serveAlongside(int listeningDescriptor);
    int listeningDescriptor() const { return m_listening; }

    const MCPDispatcher &dispatcher() const { return m_dispatcher; }

private:
    struct Connection;
    using ConnectionID = quint64;

    bool watchListening(int listening);
    bool watchForConnections(bool watching);
    void serveReady();
    void acceptWaiting();
    void admit(int descriptor, const sockaddr_in &peer);
    void receive(ConnectionID id);
    bool parseReceived(Connection &connection);
    void handle(ConnectionID id, MCPHttpRequest request);
    // Works a POST's body, or keeps it waiting while the held answers are
    // too large.
    void work(ConnectionID id, MCPHttpRequest request);
    // Whether connections that are still open wait for their turn.
    bool othersWait();
    // Whether the connection's whole request is here already, and expects
    // a small answer that has room.
    bool isSmallAndWhole(const Connection &connection) const;
    // Whether the peer has closed or reset without sending more.
    static bool hasGone(const Connection &connection);
    void wait(Connection &connection, bool atTheFront);
    void workWaiting();
    qint64 expectedAnswerBytes(const QByteArray &body) const;
    void refuse(std::optional<uid_t> owner);
    // Once a summary is due; when stopping, what is left at once.
    void logRefusals(bool stopping);
    void trimHeap();
    void respond(ConnectionID id, int status, const QByteArray &body);
    void respond(ConnectionID id, const MCPAnswer &answer);
    void send(Connection &connection);
    void watch(const Connection &connection, uint32_t events);
    void close(ConnectionID id);
    void closeExpired();
    Connection *find(ConnectionID id);
    static QCoro::Task<> answerPost(QPointer<MCPListener> listener, std::shared_ptr<MCPLoad> load,
                                    ConnectionID id, QByteArray body, MCPLoad::Room room,
                                    qint64 held);

    MCPDispatcher m_dispatcher;
    LoopbackPeer::Finder m_peers;
    const uid_t m_user;
    std::chrono::milliseconds m_connectionLifetime;
    int m_listening = -1;
    int m_epoll = -1;
    QSocketNotifier *m_ready = nullptr;
    sockaddr_in m_local{};
    // Out of descriptors: the listening socket rests until a connection
    // closes, instead of waking the loop over and over.
    bool m_acceptResting = false;
    ConnectionID m_lastID = 0;
    std::unordered_map<ConnectionID, std::unique_ptr<Connection>> m_connections;
    // Every connection lives equally long, so they expire in the order they
    // came: one timer serves them all.
    std::deque<std::pair<QDeadlineTimer, ConnectionID>> m_deadlines;
    QTimer *m_deadlineTimer;
    const std::shared_ptr<MCPLoad> m_load;
    // Connections whose requests wait for the held answers to shrink, in the
    // order they came; the answers of other listeners shrink unseen, so a
    // timer looks while any wait.
    std::deque<ConnectionID> m_waiting;
    bool m_workingWaiting = false;
    QTimer *m_waitingTimer;
    QTimer *m_refusalTimer;
    QTimer *m_trimTimer;
};

} // namespace tollix
