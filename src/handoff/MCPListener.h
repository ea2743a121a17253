#pragma once

#include "handoff/LoopbackPeer.h"
#include "handoff/MCPDispatcher.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include <chrono>
#include <deque>

namespace tollix {

class MCPConnection;

// The server's listening socket and its connections, on the server's thread.
// Connections from another user of the machine are closed unanswered.
class MCPListener : public QTcpServer
{
public:
    MCPListener(MCPDispatcher::ToolCaller callTool, int port,
                std::chrono::milliseconds connectionLifetime);

    const MCPDispatcher &dispatcher() const { return m_dispatcher; }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void closeExpired();

    MCPDispatcher m_dispatcher;
    LoopbackPeer::Finder m_peers;
    const uid_t m_user;
    std::chrono::milliseconds m_connectionLifetime;
    // Every connection lives equally long, so they expire in the order they
    // came: one timer serves them all.
    std::deque<std::pair<QDeadlineTimer, QPointer<MCPConnection>>> m_deadlines;
    QTimer *m_deadlineTimer;
};

} // namespace tollix
