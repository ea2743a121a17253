#include "platform/media/PictureRing.h"

namespace tollix::platform::ffmpeg {

PictureRing::PictureRing(int size) : m_size(qMax(2, size)) {}

int PictureRing::freeSlot() const
{
    for (int slot = 0; slot < m_size; ++slot) {
        if (slot != m_waiting && slot != m_encoding && slot != m_kept)
            return slot;
    }
    return -1;
}

int PictureRing::slotToFill()
{
    std::lock_guard lock(m_mutex);
    const int free = freeSlot();
    if (free >= 0)
        return free;
    // Two slots, one being encoded and one waiting: the waiting picture is
    // older than the one about to be filled, so it gives way now.
    ++m_dropped;
    return std::exchange(m_waiting, -1);
}

std::optional<int> PictureRing::slotToFillInTurn()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_waiting < 0 || m_abandoned; });
    if (m_abandoned)
        return std::nullopt;
    return freeSlot();
}

void PictureRing::publish(int slot)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_waiting >= 0)
            ++m_dropped;
        m_waiting = slot;
    }
    m_changed.notify_all();
}

std::optional<int> PictureRing::nextToEncode()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_waiting >= 0 || m_stopping; });
    if (m_waiting < 0)
        return std::nullopt;
    m_encoding = std::exchange(m_waiting, -1);
    const int slot = m_encoding;
    lock.unlock();
    m_changed.notify_all();
    return slot;
}

void PictureRing::encoded()
{
    {
        std::lock_guard lock(m_mutex);
        // With fewer slots, keeping one would make the producer take the
        // waiting picture back.
        if (m_size >= 4)
            m_kept = m_encoding;
        m_encoding = -1;
    }
    m_changed.notify_all();
}

std::optional<int> PictureRing::kept() const
{
    std::lock_guard lock(m_mutex);
    if (m_kept < 0)
        return std::nullopt;
    return m_kept;
}

void PictureRing::stop(bool dropWaiting)
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        if (dropWaiting)
            m_waiting = -1;
    }
    m_changed.notify_all();
}

void PictureRing::restart()
{
    std::lock_guard lock(m_mutex);
    m_stopping = false;
    m_kept = -1;
}

void PictureRing::abandon()
{
    {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_waiting = -1;
    }
    m_changed.notify_all();
}

qint64 PictureRing::dropped() const
{
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

void PictureRing::resetDropped()
{
    std::lock_guard lock(m_mutex);
    m_dropped = 0;
}

} // namespace tollix::platform::ffmpeg
