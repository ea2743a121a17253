#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace tollix::platform {

// One worker thread of its own that runs jobs one after another, in the order
// they were queued (delayed jobs in the order of their due times). The label
// names the thread (see threadNameFor), so it shows in debuggers and process
// listings.
//
// Destroying the queue runs the jobs that are already due, drops delayed jobs
// that are not, and joins the thread. A job must not destroy its own queue.
class SerialQueue
{
public:
    using Job = std::function<void()>;
    using Clock = std::chrono::steady_clock;

    explicit SerialQueue(QString label);
    ~SerialQueue();

    // A queue owned by whoever holds it, released on any thread: the last
    // release hands the queue's end (its due jobs and the join) to a thread of
    // its own, so a holder on the main thread never waits for a long job.
    static std::shared_ptr<SerialQueue> shared(QString label);

    // Waits until every released shared queue has ended (its due jobs run,
    // its thread joined), at most limit; true when all have. Run as the
    // program ends, before its statics go: a queue's last jobs (a decode,
    // a file's end) may outlast its release by a while and still use them.
    static bool waitForEndings(std::chrono::milliseconds limit);

    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    const QString &label() const { return m_label; }

    // Queues job and returns at once.
    void async(Job job);
    // Queues job to run no earlier than delay from now.
    void asyncAfter(std::chrono::milliseconds delay, Job job);
    // Runs job on the queue and waits for it; runs it in place when called
    // from the queue's own thread, which would otherwise wait for itself.
    // Once the queue is being destroyed, jobs are no longer taken.
    void sync(const Job &job);

    // Whether the caller runs on this queue's thread.
    bool isCurrent() const;
    // Stops the process unless the caller runs on this queue's thread: the
    // first line of work that touches state only the queue may touch.
    void assertCurrent() const;

private:
    bool enqueue(std::chrono::milliseconds delay, Job job);
    void run();

    QString m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Keyed by due time, then by a sequence number that keeps queue order.
    std::multimap<std::pair<Clock::time_point, quint64>, Job> m_jobs;
    quint64 m_nextSequence = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace tollix::platform
