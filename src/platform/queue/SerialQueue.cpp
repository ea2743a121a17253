#include "platform/queue/SerialQueue.h"

#include "platform/queue/FinishedThreads.h"
#include "platform/queue/ThreadName.h"

#include <QtGlobal>

#include <algorithm>
#include <future>
#include <list>

namespace tollix::platform {

SerialQueue::SerialQueue(QString label) : m_label(std::move(label))
{
    m_thread = std::thread([this] { run(); });
    nameThread(m_thread, m_label);
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

namespace {

// The threads that end released shared queues, kept until they are joined.
struct Endings
{
    struct Ending
    {
        std::thread thread;
        bool finished = false;
    };

    std::mutex mutex;
    std::condition_variable ended;
    std::list<Ending> threads;
};

// Never destroyed: an ending still running at exit may yet reach it.
Endings &endings()
{
    static auto *const shared = new Endings;
    return *shared;
}

void endOnAThreadOfItsOwn(SerialQueue *queue)
{
    Endings &all = endings();
    std::lock_guard lock(all.mutex);
    joinFinishedThreads(all.threads);
    // The list's nodes keep their addresses; the thread marks itself
    // finished under the lock, so not before its std::thread is stored.
    Endings::Ending &ending = all.threads.emplace_back();
    ending.thread = std::thread([queue, &ending, &all] {
        delete queue;
        std::lock_guard finishing(all.mutex);
        ending.finished = true;
        all.ended.notify_all();
    });
}

} // namespace

std::shared_ptr<SerialQueue> SerialQueue::shared(QString label)
{
    return std::shared_ptr<SerialQueue>(new SerialQueue(std::move(label)), endOnAThreadOfItsOwn);
}

bool SerialQueue::waitForEndings(std::chrono::milliseconds limit)
{
    Endings &all = endings();
    std::unique_lock lock(all.mutex);
    const bool ended = all.ended.wait_for(lock, limit, [&all] {
        return std::all_of(all.threads.begin(), all.threads.end(),
                           [](const Endings::Ending &ending) { return ending.finished; });
    });
    joinFinishedThreads(all.threads);
    return ended;
}

void SerialQueue::async(Job job)
{
    enqueue(std::chrono::milliseconds(0), std::move(job));
}

void SerialQueue::asyncAfter(std::chrono::milliseconds delay, Job job)
{
    enqueue(delay, std::move(job));
}

bool SerialQueue::enqueue(std::chrono::milliseconds delay, Job job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        m_jobs.emplace(std::make_pair(Clock::now() + delay, m_nextSequence++), std::move(job));
    }
    m_wake.notify_all();
    return true;
}

void SerialQueue::sync(const Job &job)
{
    if (isCurrent()) {
        job();
        return;
    }
    std::promise<void> done;
    const bool queued = enqueue(std::chrono::milliseconds(0), [&] {
        job();
        done.set_value();
    });
    if (queued)
        done.get_future().wait();
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void SerialQueue::assertCurrent() const
{
    if (!isCurrent())
        qFatal("Work of the queue %s ran off the queue", qUtf8Printable(m_label));
}

void SerialQueue::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto now = Clock::now();
        if (!m_jobs.empty() && m_jobs.begin()->first.first <= now) {
            auto due = m_jobs.extract(m_jobs.begin());
            lock.unlock();
            due.mapped()();
            lock.lock();
            continue;
        }
        if (m_stopping)
            return;
        if (m_jobs.empty())
            m_wake.wait(lock);
        else
            m_wake.wait_until(lock, m_jobs.begin()->first.first);
    }
}

} // namespace tollix::platform
