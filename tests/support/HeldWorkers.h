#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

namespace tollix::test {

// Every worker of the shared thread pool waits until released, so work
// handed to a worker meanwhile cannot have happened yet: work seen before
// the release was done on the calling thread.
class HeldWorkers
{
public:
    HeldWorkers() : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int index = 0; index < m_count; ++index)
            QThreadPool::globalInstance()->start([gates = m_gates] {
                gates->started.release();
                gates->open.acquire();
            });
        // A worker still busy with earlier work is held once it finishes it.
        m_gates->started.tryAcquire(m_count, 30'000);
    }
    HeldWorkers(const HeldWorkers &) = delete;
    HeldWorkers &operator=(const HeldWorkers &) = delete;
    ~HeldWorkers() { release(); }

    void release()
    {
        m_gates->open.release(m_count);
        m_count = 0;
    }

private:
    // Shared with the held tasks: one that starts only after the release,
    // even after this object is gone, passes its gate and ends, so the pool
    // is left with nothing waiting.
    struct Gates
    {
        QSemaphore started;
        QSemaphore open;
    };
    int m_count;
    std::shared_ptr<Gates> m_gates = std::make_shared<Gates>();
};

} // namespace tollix::test
