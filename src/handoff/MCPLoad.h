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
    // requests in work are expected to answer. Small requests (a ping, a
    // tool call) have room of their own, an eighth of the limit beside it,
    // so that clients that do not read large answers don't hold up every
    // other client.
    enum class Room { large, small };
    // Takes bytes when they fit in their room, or when nothing is held
    // there, so that an answer larger than the room still goes once it is
    // alone.
    bool tryHold(Room room, qint64 bytes);
    // Takes bytes whatever is held: an answer that was promised.
    void hold(Room room, qint64 bytes);
    void release(Room room, qint64 bytes);
    // Whether anything more fits in the room.
    bool hasRoom(Room room) const { return heldIn(room).load() < limitOf(room); }
    qint64 held() const { return m_heldLarge.load() + m_heldSmall.load(); }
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
    // Requests being worked.
    void countInWork(int change) { m_inWork += change; }
    int requestsInWork() const { return m_inWork.load(); }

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
    std::atomic<qint64> &heldIn(Room room)
    {
        return room == Room::small ? m_heldSmall : m_heldLarge;
    }
    const std::atomic<qint64> &heldIn(Room room) const
    {
        return room == Room::small ? m_heldSmall : m_heldLarge;
    }
    qint64 limitOf(Room room) const
    {
        return room == Room::small ? m_answerLimit / 8 : m_answerLimit;
    }
    void noteMostHeld();

    const qint64 m_answerLimit;
    std::atomic<qint64> m_heldLarge = 0;
    std::atomic<qint64> m_heldSmall = 0;
    std::atomic<qint64> m_mostHeld = 0;
    std::atomic<qint64> m_freedSinceTrim = 0;
    std::atomic<int> m_connections = 0;
    std::atomic<int> m_waiting = 0;
    std::atomic<int> m_inWork = 0;
    std::atomic<qint64> m_refused = 0;

    const std::chrono::milliseconds m_refusalInterval;
    std::mutex m_refusalMutex;
    qint64 m_unknownPeers = 0;
    qint64 m_otherUsers = 0;
    uid_t m_lastOtherUser = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastSummary;
};

} // namespace tollix
