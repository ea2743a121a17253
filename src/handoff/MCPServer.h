#pragma once

#include "handoff/HandoffCaptures.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

class QThread;

namespace tollix {

class MCPListener;
class MCPLoad;
class ToolAnswerCache;
class ToolCallHop;

// The local MCP server: HTTP/1.1 and JSON-RPC on 127.0.0.1, one request per
// connection. Its connections are served by threads of their own, each with
// its own event loop, from one listening socket; only tool calls go to the
// thread the server was made on, where the captures live, so that thread
// must run an event loop. Read-only tool calls are answered without going
// there while the captures have not changed since the same call last went
// (see HandoffCaptures::revision).
class MCPServer
{
public:
    static constexpr int defaultPort = 8437;

    struct State
    {
        enum class Kind { ready, stopped, failed };

        Kind kind = Kind::stopped;
        // Why listening failed.
        QString message;

        static State ready() { return {Kind::ready, {}}; }
        static State stopped() { return {Kind::stopped, {}}; }
        static State failed(QString message) { return {Kind::failed, std::move(message)}; }

        bool operator==(const State &) const = default;
    };

    class ServerError : public std::runtime_error
    {
    public:
        explicit ServerError(const QString &description)
            : std::runtime_error(description.toStdString()), m_description(description)
        {}
        const QString &description() const { return m_description; }

    private:
        QString m_description;
    };

    struct Options
    {
        // Every connection is closed this long after it was accepted,
        // whatever it is doing.
        std::chrono::milliseconds connectionLifetime{15'000};
        // Threads that accept and answer connections: a few hundred clients
        // at once keep one thread busy all the time.
        int servingThreads = 2;
        // The answers waiting for clients to read them, over all
        // connections: beyond this, further requests wait unworked until
        // clients read or close (small ones, such as a ping or a tool call,
        // have an eighth of it more of their own). An agent reads its answer
        // at once; one that does not, over many connections, would hold them
        // all in memory.
        qint64 heldAnswerLimit = 64 * 1024 * 1024;
        // Refused connections are logged as one line at most this often.
        std::chrono::milliseconds refusalSummaryInterval{5'000};
    };

    using StateCallback = std::function<void(const State &)>;

    explicit MCPServer(HandoffCaptures &captures);
    MCPServer(HandoffCaptures &captures, Options options);
    MCPServer(const MCPServer &) = delete;
    MCPServer &operator=(const MCPServer &) = delete;
    ~MCPServer();

    // Called on the server's thread with ready or failed once start has tried
    // to listen, and with stopped when the listener closes.
    void setOnStateChange(StateCallback callback);

    // Listens on 127.0.0.1 at port (0 means the default port) and returns
    // once listening has succeeded or failed, which the callback reports.
    // Throws ServerError for a port outside 0 to 65535.
    void start(int port);
    // Clears the callback first, so stopping reports nothing, then closes the
    // listener and every open connection.
    void stop();

    // The port in use, after the default has replaced 0.
    int port() const { return m_port; }

    // Bytes of answers held for clients (or expected of requests in work),
    // now and at most since start; connections open now, those of them
    // whose requests wait for the held answers to shrink, and requests being
    // worked. Zero when stopped.
    qint64 heldAnswerBytes() const;
    qint64 mostHeldAnswerBytes() const;
    int openConnections() const;
    int waitingRequests() const;
    int requestsInWork() const;
    // Connections refused since start: their peer was another user or could
    // not be found.
    qint64 refusedConnections() const;

private:
    struct ServingThread;

    void report(const State &state);
    // Makes a thread with its listener; nothing listens yet.
    std::unique_ptr<ServingThread> makeServingThread();
    void closeListener();

    HandoffCaptures &m_captures;
    Options m_options;
    int m_port = 0;
    // The first one's listener owns the listening socket, so it goes last.
    std::vector<std::unique_ptr<ServingThread>> m_serving;
    // Read-only answers the serving threads give without a hop; only when
    // the captures count their changes.
    std::unique_ptr<ToolAnswerCache> m_answers;
    // Shared by the serving threads' listeners.
    std::shared_ptr<MCPLoad> m_load;
    std::shared_ptr<StateCallback> m_onStateChange;
    std::mutex m_callbackMutex;
};

} // namespace tollix
