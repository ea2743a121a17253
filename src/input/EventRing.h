#pragma once

#include "model/InputEvent.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>

namespace tollix {

class EventJournal;

// The recorded events of the running recording, in the order they were
// appended (not always time order: speech and browser events arrive late).
// Any thread may call. The lock is held only to copy events in and out;
// no caller's code runs under it, and what a call returns shares no storage
// with the ring, so readers may keep it while writers go on.
class EventRing
{
public:
    // Every event appended or edited from now on is also recorded in
    // journal, and clearing the ring empties it; none stops that.
    void setJournal(std::shared_ptr<EventJournal> journal);
    std::shared_ptr<EventJournal> journal() const;

    void append(const InputEvent &event);

    // Every event that overlaps the closed interval [start, end]: its end
    // (endTime, else time) at or after start and its time at or before end;
    // sorted by time, events with equal times in ring order.
    QList<InputEvent> eventsBetween(double start, double end) const;

    // Changes the newest event with id: change works on a copy, outside the
    // lock, and the result replaces the event. When another edit replaced
    // the event in the meantime, change runs again on the newer event, so
    // no edit is lost; change must therefore depend only on the event it is
    // given. Returns false, changing nothing, when no event has that id
    // (any more: pruned or emptied).
    bool edit(const QUuid &id, const std::function<void(InputEvent &)> &change);

    // The newest event of one of kinds, in ring order.
    std::optional<InputEvent> newestOf(std::initializer_list<InputEventKind> kinds) const;

    // A copy of the events in ring order.
    QList<InputEvent> events() const;

    void clear();

    // Removes every event that ended (endTime, else time) before cutoff;
    // one that ends exactly at cutoff stays.
    void prune(double cutoff);

private:
    struct Entry
    {
        InputEvent event;
        // Counts the edits of the event, so an edit notices one that
        // landed while it worked.
        quint64 revision = 0;
    };

    // The index of the newest entry with id, or -1. Under the lock.
    qsizetype newestIndexOf(const QUuid &id) const;

    mutable std::mutex m_lock;
    QList<Entry> m_entries;
    std::shared_ptr<EventJournal> m_journal;
};

} // namespace tollix
