#pragma once

#include "model/InputEvent.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <mutex>

namespace tollix {

// The recorded events of the running recording, in the order they were
// appended (not always time order: speech and browser events arrive late).
// Every access takes the ring's lock; any thread may call.
class EventRing
{
public:
    void append(const InputEvent &event);

    // Every event that overlaps the closed interval [start, end]: its end
    // (endTime, else time) at or after start and its time at or before end;
    // sorted by time, events with equal times in ring order.
    QList<InputEvent> eventsBetween(double start, double end) const;

    // Changes the newest event with id in place. Returns false, changing
    // nothing, when no event has that id any more (pruned or emptied).
    bool edit(const QUuid &id, const std::function<void(InputEvent &)> &change);

    // Gives the events to work under the lock, for searches and edits that
    // the calls above do not cover. work must not call back into the ring.
    void withEvents(const std::function<void(QList<InputEvent> &)> &work);

    // A copy of the events in ring order.
    QList<InputEvent> events() const;

    void clear();

    // Removes every event that ended (endTime, else time) before cutoff;
    // one that ends exactly at cutoff stays.
    void prune(double cutoff);

private:
    mutable std::mutex m_lock;
    QList<InputEvent> m_events;
};

} // namespace tollix
