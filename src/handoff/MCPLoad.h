#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

#include <sys/types.h>

namespace tollix {

// What the listeners of one MCP server share: the bytes of answers they hold
// for clients, the connections they have open, and the connections they
// refused since they last said so. Safe to use from any thread.
class MCPLoad
{
public:
    MCPLoad(qint64 answerLimit, std::chrono::milliseconds refusalSummaryInterval);
    MCPLoad(const MCPLoad &) = delete;
    MCPLoad &operator=(const MCPLoad &) = delete;

    // Answer bytes held: answers waiting to be written, and what the
    // requests in work are expected to answer. Takes bytes when they fit
    // under the limit (plus extra, room kept for small answers), or when
    // nothing is held at all, so that an answer larger than the limit
    // still goes once it is alone.
    bool tryHold(qint64 bytes, qint64 extra = 0);
    // Takes bytes whatever is held: an answer that was promised.
    void hold(qint64 bytes);
    void release(qint64 bytes);
    // Whether anything more fits under the limit (plus extra).
    bool hasRoom(qint64 extra = 0) const { return m_held.load() < m_answerLimit + extra; }
    qint64 held() const { return m_held.load(); }
    // The most held at any time since the server started.
    qint64 mostHeld() const { return m_mostHeld.load(); }
    qint64 answerLimit() const { return m_answerLimit; }
    // An answer's memory was freed.
    void freed(qint64 bytes);
    enum class Trim { notNeeded, now, later };
    // Whether enough answers were freed since the last trim for trimming the
    // heap to be worth it (now), and whether little enough is held meanwhile
    // (else later).
    Trim trimDue();

    void connectionOpened() { ++m_connections; }
    void connectionClosed() { --m_connections; }
    int openConnections() const { return m_connections.load(); }
    // Connections whose requests wait for the held answers to shrink.
    void countWaiting(int change) { m_waiting += change; }
    int waitingRequests() const { return m_waiting.load(); }

    // A connection refused because its peer's owner could not be found
    // (nothing when it was found: uid is another user).
    void countRefusal(std::optional<uid_t> otherUser);
    struct RefusalSummary
    {
        // The line to log now.
        std::optional<QString> line;
        // Ask again after this long: refusals wait for the next line.
        std::chrono::milliseconds askAgainIn{0};
    };
    // One line for the refusals counted since the last line, at most once
    // per interval; when the server stops, at once.
    RefusalSummary refusalSummary(bool stopping = false);
    std::chrono::milliseconds refusalInterval() const { return m_refusalInterval; }
    qint64 refusedConnections() const { return m_refused.load(); }

private:
    const qint64 m_answerLimit;
    std::atomic<qint64> m_held = 0;
    std::atomic<qint64> m_mostHeld = 0;
    std::atomic<qint64> m_freedSinceTrim = 0;
    std::atomic<int> m_connections = 0;
    std::atomic<int> m_waiting = 0;
    std::atomic<qint64> m_refused = 0;

    const std::chrono::milliseconds m_refusalInterval;
    std::mutex m_refusalMutex;
    qint64 m_unknownPeers = 0;
    qint64 m_otherUsers = 0;
    uid_t m_lastOtherUser = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastSummary;
};

} // namespace tollix
