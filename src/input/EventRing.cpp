#include "input/EventRing.h"

#include "input/EventJournal.h"

#include <algorithm>

namespace tollix {

namespace {

double endOf(const InputEvent &event)
{
    return event.endTime.value_or(event.time);
}

} // namespace

void EventRing::setJournal(std::shared_ptr<EventJournal> journal)
{
    std::lock_guard lock(m_lock);
    m_journal = std::move(journal);
}

std::shared_ptr<EventJournal> EventRing::journal() const
{
    std::lock_guard lock(m_lock);
    return m_journal;
}

void EventRing::append(const InputEvent &event)
{
    std::shared_ptr<EventJournal> journal;
    {
        std::lock_guard lock(m_lock);
        m_entries.append(Entry{event});
        journal = m_journal;
    }
    if (journal)
        journal->record(event);
}

QList<InputEvent> EventRing::eventsBetween(double start, double end) const
{
    QList<InputEvent> selected;
    {
        std::lock_guard lock(m_lock);
        for (const Entry &entry : m_entries) {
            if (endOf(entry.event) >= start && entry.event.time <= end)
                selected.append(entry.event);
        }
    }
    std::stable_sort(selected.begin(), selected.end(),
                     [](const InputEvent &a, const InputEvent &b) { return a.time < b.time; });
    return selected;
}

qsizetype EventRing::newestIndexOf(const QUuid &id) const
{
    for (qsizetype index = m_entries.size() - 1; index >= 0; --index) {
        if (m_entries.at(index).event.id == id)
            return index;
    }
    return -1;
}

bool EventRing::edit(const QUuid &id, const std::function<void(InputEvent &)> &change)
{
    InputEvent changed;
    std::shared_ptr<EventJournal> journal;
    for (;;) {
        quint64 revision = 0;
        {
            std::lock_guard lock(m_lock);
            const qsizetype index = newestIndexOf(id);
            if (index < 0)
                return false;
            changed = m_entries.at(index).event;
            revision = m_entries.at(index).revision;
        }
        change(changed);
        std::lock_guard lock(m_lock);
        const qsizetype index = newestIndexOf(id);
        if (index < 0)
            return false;
        Entry &entry = m_entries[index];
        if (entry.revision != revision)
            continue;
        entry.event = changed;
        ++entry.revision;
        journal = m_journal;
        break;
    }
    if (journal)
        journal->record(changed);
    return true;
}

std::optional<InputEvent> EventRing::newestOf(std::initializer_list<InputEventKind> kinds) const
{
    std::lock_guard lock(m_lock);
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it) {
        if (std::find(kinds.begin(), kinds.end(), it->event.kind) != kinds.end())
            return it->event;
    }
    return std::nullopt;
}

QList<InputEvent> EventRing::events() const
{
    // Built element by element: a copy of the list itself would share its
    // storage with the ring, which writers then change in place.
    QList<InputEvent> copy;
    std::lock_guard lock(m_lock);
    copy.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        copy.append(entry.event);
    return copy;
}

void EventRing::clear()
{
    std::shared_ptr<EventJournal> journal;
    {
        std::lock_guard lock(m_lock);
        m_entries.clear();
        journal = m_journal;
    }
    if (journal)
        journal->clear();
}

void EventRing::prune(double cutoff)
{
    std::shared_ptr<EventJournal> journal;
    {
        std::lock_guard lock(m_lock);
        m_entries.removeIf([cutoff](const Entry &entry) { return endOf(entry.event) < cutoff; });
        journal = m_journal;
    }
    if (journal)
        journal->forgetBefore(cutoff);
}

} // namespace tollix
