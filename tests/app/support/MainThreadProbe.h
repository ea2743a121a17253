#pragma once

#include <QCoreApplication>
#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace tollix::test {

// Asks the main thread, over and over from a thread of its own, to run a
// queued call. Notes how long each took to come back, and counts the calls
// that did not come back within the limit (the next is asked regardless).
class MainThreadProbe
{
public:
    explicit MainThreadProbe(std::chrono::milliseconds limit) : m_limit(limit)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~MainThreadProbe() { stop(); }

    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    int answered() const { return m_answered; }
    int unanswered() const { return m_unanswered; }
    // The time each answered call took, in the order asked; read after stop().
    QList<std::chrono::microseconds> answerTimes() const
    {
        const std::lock_guard lock(m_mutex);
        return m_answerTimes;
    }

private:
    using Clock = std::chrono::steady_clock;

    void run()
    {
        for (;;) {
            auto answer = std::make_shared<std::promise<Clock::time_point>>();
            std::future<Clock::time_point> answered = answer->get_future();
            const Clock::time_point asked = Clock::now();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [answer] { answer->set_value(Clock::now()); },
                Qt::QueuedConnection);
            if (answered.wait_for(m_limit) == std::future_status::ready) {
                ++m_answered;
                const std::lock_guard lock(m_mutex);
                m_answerTimes.append(
                    std::chrono::duration_cast<std::chrono::microseconds>(answered.get() - asked));
            } else {
                ++m_unanswered;
            }
            std::unique_lock lock(m_mutex);
            // Between two asks, and the stop heard at once.
            if (m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stopping; }))
                return;
        }
    }

    std::chrono::milliseconds m_limit;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::atomic<int> m_answered{0};
    std::atomic<int> m_unanswered{0};
    QList<std::chrono::microseconds> m_answerTimes;
    std::thread m_thread;
};

} // namespace tollix::test
