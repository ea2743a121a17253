#include "capture/SegmentStore.h"
#include "platform/files/FolderDescriptor.h"

#include <QFile>

#include <algorithm>

namespace tollix {

namespace {

double lengthOf(const SegmentInfo &segment)
{
    return qMax(0.0, segment.endHost - segment.startHost);
}

} // namespace

void SegmentStore::add(const SegmentInfo &segment)
{
    std::lock_guard lock(m_lock);
    m_segments.append(segment);
    std::stable_sort(
        m_segments.begin(), m_segments.end(),
        [](const SegmentInfo &a, const SegmentInfo &b) { return a.startHost < b.startHost; });
}

QList<SegmentInfo> SegmentStore::segments(double from, double to) const
{
    std::lock_guard lock(m_lock);
    QList<SegmentInfo> overlapping;
    for (const SegmentInfo &segment : m_segments) {
        if (from <= segment.endHost && segment.startHost <= to)
            overlapping.append(segment);
    }
    return overlapping;
}

double SegmentStore::recordedStart(double seconds, double before) const
{
    std::lock_guard lock(m_lock);
    if (m_segments.isEmpty())
        return before - seconds;
    double remaining = seconds;
    for (auto it = m_segments.crbegin(); it != m_segments.crend(); ++it) {
        if (it->startHost > before)
            continue;
        const double clippedEnd = qMin(it->endHost, before);
        const double length = qMax(0.0, clippedEnd - it->startHost);
        if (remaining <= length)
            return clippedEnd - remaining;
        remaining -= length;
    }
    return m_segments.first().startHost;
}

void SegmentStore::pin(const QList<QUuid> &ids)
{
    std::lock_guard lock(m_lock);
    for (const QUuid &id : ids)
        ++m_pins[id];
}

void SegmentStore::unpin(const QList<QUuid> &ids)
{
    std::lock_guard lock(m_lock);
    for (const QUuid &id : ids) {
        const auto pin = m_pins.find(id);
        if (pin == m_pins.end())
            continue;
        if (pin.value() >= 2)
            --pin.value();
        else
            m_pins.erase(pin);
    }
}

void SegmentStore::prune(double keepSeconds)
{
    QList<SegmentInfo> removed;
    {
        std::lock_guard lock(m_lock);
        double total = 0;
        for (auto it = m_segments.crbegin(); it != m_segments.crend(); ++it) {
            if (total < keepSeconds || m_pins.contains(it->id))
                total += lengthOf(*it);
            else
                removed.append(*it);
        }
        m_segments.removeIf([&](const SegmentInfo &segment) {
            return std::any_of(removed.cbegin(), removed.cend(),
                               [&](const SegmentInfo &gone) { return gone.id == segment.id; });
        });
    }
    deleteFiles(removed);
}

void SegmentStore::clear(bool deleteFiles)
{
    QList<SegmentInfo> taken;
    {
        std::lock_guard lock(m_lock);
        taken.swap(m_segments);
        m_pins.clear();
    }
    if (deleteFiles)
        SegmentStore::deleteFiles(taken);
}

void SegmentStore::deleteFiles(const QList<SegmentInfo> &segments)
{
    for (const SegmentInfo &segment : segments)
        static_cast<void>(platform::FolderDescriptor::removePath(segment.url));
}

} // namespace tollix
