#include "handoff/MCPLoad.h"

#include <QStringList>

#include <algorithm>

namespace tollix {

namespace {

// Freed answers worth giving back to the system: below this, the heap
// keeps them for the next answers.
constexpr qint64 trimAfterBytes = 16 * 1024 * 1024;
// Smaller answers are cut from memory the heap keeps for small blocks
// anyway, and used again for the next ones.
constexpr qint64 largeAnswerBytes = 128 * 1024;

QString seconds(std::chrono::milliseconds interval)
{
    return QString::number(double(interval.count()) / 1000.0);
}

} // namespace

MCPLoad::MCPLoad(qint64 answerLimit, std::chrono::milliseconds refusalSummaryInterval)
    : m_answerLimit(answerLimit), m_refusalInterval(refusalSummaryInterval)
{}

bool MCPLoad::tryHold(Room room, qint64 bytes)
{
    std::atomic<qint64> &inRoom = heldIn(room);
    qint64 held = inRoom.load();
    do {
        if (held > 0 && held + bytes > limitOf(room))
            return false;
    } while (!inRoom.compare_exchange_weak(held, held + bytes));
    noteMostHeld();
    return true;
}

void MCPLoad::hold(Room room, qint64 bytes)
{
    heldIn(room) += bytes;
    noteMostHeld();
}

void MCPLoad::release(Room room, qint64 bytes)
{
    heldIn(room) -= bytes;
}

void MCPLoad::noteMostHeld()
{
    const qint64 now = held();
    qint64 most = m_mostHeld.load();
    while (now > most && !m_mostHeld.compare_exchange_weak(most, now)) {
    }
}

void MCPLoad::freed(qint64 bytes)
{
    if (bytes >= largeAnswerBytes)
        m_freedSinceTrim += bytes;
}

MCPLoad::Trim MCPLoad::trimDue()
{
    if (m_freedSinceTrim.load() < trimAfterBytes)
        return Trim::notNeeded;
    if (held() > m_answerLimit / 4)
        return Trim::later;
    m_freedSinceTrim.store(0);
    return Trim::now;
}

void MCPLoad::countRefusal(std::optional<uid_t> otherUser)
{
    ++m_refused;
    std::lock_guard lock(m_refusalMutex);
    if (!otherUser) {
        ++m_unknownPeers;
        return;
    }
    ++m_otherUsers;
    m_lastOtherUser = *otherUser;
}

MCPLoad::RefusalSummary MCPLoad::refusalSummary(bool stopping)
{
    std::lock_guard lock(m_refusalMutex);
    if (m_unknownPeers == 0 && m_otherUsers == 0)
        return {};
    const auto now = std::chrono::steady_clock::now();
    if (!stopping && m_lastSummary && now - *m_lastSummary < m_refusalInterval)
        return {std::nullopt, std::chrono::ceil<std::chrono::milliseconds>(m_refusalInterval -
                                                                           (now - *m_lastSummary))};
    QStringList parts;
    if (m_unknownPeers > 0)
        parts.append(QStringLiteral("%1 from unknown peers").arg(m_unknownPeers));
    if (m_otherUsers > 0)
        parts.append(QStringLiteral("%1 from other users (the last one user %2)")
                         .arg(m_otherUsers)
                         .arg(m_lastOtherUser));
    const QString when = stopping
                             ? QStringLiteral("before it stopped")
                             : QStringLiteral("in the last %1 s").arg(seconds(m_refusalInterval));
    const QString line = QStringLiteral("MCP refused %1 connections %2: %3")
                             .arg(m_unknownPeers + m_otherUsers)
                             .arg(when, parts.join(QStringLiteral(", ")));
    m_unknownPeers = 0;
    m_otherUsers = 0;
    m_lastSummary = now;
    return {line, {}};
}

} // namespace tollix
