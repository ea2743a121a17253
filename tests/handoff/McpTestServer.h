#pragma once

#include "handoff/FixtureCaptures.h"
#include "handoff/LineProcessRunner.h"
#include "handoff/MCPServer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <thread>

namespace tollix::test {

// A port nobody listens on right now.
int freeLoopbackPort();

// Sends pieces one after another over a fresh loopback connection, then
// reads until the server closes it, on a thread of its own, so that the test
// can go on meanwhile (a client that keeps the server at work). endSending:
// the client shuts its side for writing after the pieces, as a client that
// has nothing more to say may.
class BackgroundExchange
{
public:
    BackgroundExchange(int port, QList<QByteArray> pieces, bool endSending = false);
    BackgroundExchange(const BackgroundExchange &) = delete;
    BackgroundExchange &operator=(const BackgroundExchange &) = delete;
    ~BackgroundExchange();

    // Each wait runs this thread's event loop meanwhile (the server's tool
    // calls come back to this thread).
    bool waitUntilSent() const;
    // Everything read, once the server has closed the connection.
    QByteArray answer() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

// A BackgroundExchange waited for: everything read.
QByteArray rawExchange(int port, const QList<QByteArray> &pieces, bool endSending = false);

// A POST of body with the headers a local client sends.
QByteArray postRequest(int port, const QByteArray &body, const QByteArray &extraHeaders = {});

// A batch of count messages made from one, each with its own id.
QByteArray batchOf(qsizetype count, QJsonObject message);

// The body of an HTTP response.
QByteArray responseBody(const QByteArray &response);

// What the official TypeScript client printed while it talked to a server.
struct InteropRun
{
    bool finished = false;
    QList<ProcessOutput> items;
    // Its last line of standard output: the JSON summary of what it saw.
    QString lastLine;
    QString errors;
};

// Runs the SDK's client script (node script sdkFolder url) against the MCP
// server on port, waiting up to a minute while this thread's event loop runs.
InteropRun runInteropClient(const QString &node, const QString &script, const QString &sdkFolder,
                            int port);

// The MCP server over the handoff library, listening on a free port.
class McpTestServer
{
public:
    McpTestServer();
    explicit McpTestServer(MCPServer::Options options);

    HandoffLibrary fixture;
    FixtureCaptures captures;
    std::unique_ptr<MCPServer> server;
    int port = 0;

    QByteArray post(const QByteArray &body) { return rawExchange(port, {postRequest(port, body)}); }
    // Calls a tool and returns its result object (content and isError).
    QJsonObject callTool(const QString &name, const QJsonObject &arguments);
};

} // namespace tollix::test
