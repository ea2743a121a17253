#include "input/EventRing.h"

#include <algorithm>

namespace tollix {

namespace {

double endOf(const InputEvent &event)
{
    return event.endTime.value_or(event.time);
}

} // namespace

void EventRing::append(const InputEvent &event)
{
    std::lock_guard lock(m_lock);
    m_events.append(event);
}

QList<InputEvent> EventRing::eventsBetween(double start, double end) const
{
    QList<InputEvent> selected;
    {
        std::lock_guard lock(m_lock);
        for (const InputEvent &event : m_events) {
            if (endOf(event) >= start && event.time <= end)
                selected.append(event);
        }
    }
    std::stable_sort(selected.begin(), selected.end(),
                     [](const InputEvent &a, const InputEvent &b) { return a.time < b.time; });
    return selected;
}

bool EventRing::edit(const QUuid &id, const std::function<void(InputEvent &)> &change)
{
    std::lock_guard lock(m_lock);
    for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
        if (it->id == id) {
            change(*it);
            return true;
        }
    }
    return false;
}

void EventRing::withEvents(const std::function<void(QList<InputEvent> &)> &work)
{
    std::lock_guard lock(m_lock);
    work(m_events);
}

QList<InputEvent> EventRing::events() const
{
    std::lock_guard lock(m_lock);
    return m_events;
}

void EventRing::clear()
{
    std::lock_guard lock(m_lock);
    m_events.clear();
}

void EventRing::prune(double cutoff)
{
    std::lock_guard lock(m_lock);
    m_events.removeIf([cutoff](const InputEvent &event) { return endOf(event) < cutoff; });
}

} // namespace tollix
