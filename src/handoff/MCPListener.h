#pragma once

#include "handoff/MCPDispatcher.h"

#include <QTcpServer>

#include <chrono>
#include <functional>

namespace tollix {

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
    MCPDispatcher m_dispatcher;
    std::chrono::milliseconds m_connectionLifetime;
};

} // namespace tollix
