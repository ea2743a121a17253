#pragma once

#include <list>

namespace tollix::platform {

// Joins and drops the entries of a thread registry whose thread has marked
// itself finished; their join returns at once. Each entry has a
// std::thread `thread` and a bool `finished`, both guarded by the
// registry's mutex, which the caller holds.
template<typename Entry> void joinFinishedThreads(std::list<Entry> &threads)
{
    for (auto it = threads.begin(); it != threads.end();) {
        if (!it->finished) {
            ++it;
            continue;
        }
        it->thread.join();
        it = threads.erase(it);
    }
}

} // namespace tollix::platform
