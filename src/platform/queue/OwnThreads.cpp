#include "platform/queue/OwnThreads.h"

#include "platform/queue/FinishedThreads.h"
#include "platform/queue/ThreadName.h"

#include <list>
#include <mutex>
#include <thread>

namespace tollix::platform {

namespace {

struct OwnThread
{
    std::thread thread;
    std::stop_source stop;
    bool finished = false;
};

struct Registry
{
    std::mutex mutex;
    std::list<OwnThread> threads;
};

// Never destroyed: a thread still ending at exit may yet reach it.
Registry &registry()
{
    static auto *const shared = new Registry;
    return *shared;
}

} // namespace

void OwnThreads::start(QStringView label, Work work, std::stop_token also)
{
    Registry &threads = registry();
    std::lock_guard lock(threads.mutex);
    joinFinishedThreads(threads.threads);
    OwnThread &own = threads.threads.emplace_back();
    // The thread marks itself finished under the lock, so it cannot do so
    // before its std::thread is stored.
    own.thread = std::thread([&own, &threads, work = std::move(work), also = std::move(also),
                              stop = own.stop]() mutable {
        {
            std::stop_callback forward(also, [stop]() mutable { stop.request_stop(); });
            work(stop.get_token());
            // What the work captured goes with it, before the thread counts
            // as finished.
            work = nullptr;
        }
        std::lock_guard finishing(threads.mutex);
        own.finished = true;
    });
    nameThread(own.thread, label);
}

void OwnThreads::stopAll()
{
    Registry &threads = registry();
    // A thread may start another as it ends (a run stopping its child's
    // reader): each round stops what the one before left.
    for (;;) {
        std::list<OwnThread> stopping;
        {
            std::lock_guard lock(threads.mutex);
            stopping.splice(stopping.end(), threads.threads);
            for (OwnThread &own : stopping)
                own.stop.request_stop();
        }
        if (stopping.empty())
            return;
        // The list's nodes keep their addresses, so a thread still ending
        // marks its own entry here.
        for (OwnThread &own : stopping)
            own.thread.join();
    }
}

int OwnThreads::running()
{
    Registry &threads = registry();
    std::lock_guard lock(threads.mutex);
    int count = 0;
    for (const OwnThread &own : threads.threads)
        count += own.finished ? 0 : 1;
    return count;
}

} // namespace tollix::platform
