#pragma once

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>

#include <coroutine>

namespace tollix {

// Something coroutines on the main thread can wait for, any number of them.
// wake() resumes each waiter from the event loop, never from inside the
// caller, so whoever wakes them (a signal's emitter) has returned first.
class Wakeup
{
public:
    struct Awaiter
    {
        Wakeup *wakeup;
        bool await_ready() const noexcept { return wakeup->m_woken; }
        void await_suspend(std::coroutine_handle<> waiter) { wakeup->m_waiters.append(waiter); }
        void await_resume() const noexcept {}
    };

    Wakeup() = default;
    Wakeup(const Wakeup &) = delete;
    Wakeup &operator=(const Wakeup &) = delete;

    // co_await wakeup.wait();
    Awaiter wait() { return Awaiter{this}; }

    bool isWoken() const { return m_woken; }
    void wake()
    {
        m_woken = true;
        const QList<std::coroutine_handle<>> waiters = std::exchange(m_waiters, {});
        for (const std::coroutine_handle<> waiter : waiters) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        }
    }

private:
    bool m_woken = false;
    QList<std::coroutine_handle<>> m_waiters;
};

} // namespace tollix
