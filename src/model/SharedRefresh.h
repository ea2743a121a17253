#pragma once

#include "model/Wakeup.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tollix {

// At most one refresh of a credential in flight: callers that come while a
// key's refresh runs join it and all receive its result or its error; once
// it ended, the next call refreshes afresh. Keys (the credentials' keyring
// accounts) refresh independently. Main thread only: a caller's look-up,
// its decision to refresh and start() happen without suspending in between,
// so they form one turn.
template<class Result> class SharedRefresh
{
public:
    using Work = std::function<QCoro::Task<Result>()>;

    bool isRefreshing(const QString &key) const { return m_running.contains(key); }

    // Waits for the refresh running for key and takes its outcome as its
    // own. Only while isRefreshing(key).
    QCoro::Task<Result> join(const QString &key) const
    {
        Q_ASSERT(isRefreshing(key));
        return outcome(m_running.value(key));
    }

    // Registers a refresh under key, runs work and lets the key go again when
    // it ends, after success and failure alike.
    QCoro::Task<Result> start(QString key, Work work)
    {
        const auto refresh = std::make_shared<Refresh>();
        m_running.insert(key, refresh);
        try {
            QCoro::Task<Result> running = work();
            Result result = co_await std::move(running);
            refresh->result = std::move(result);
        } catch (...) {
            refresh->failure = std::current_exception();
        }
        if (m_running.value(key) == refresh)
            m_running.remove(key);
        refresh->finished.wake();
        if (refresh->failure)
            std::rethrow_exception(refresh->failure);
        const Result result = *refresh->result;
        co_return result;
    }

private:
    // One refresh and, once it ended, its outcome.
    struct Refresh
    {
        Wakeup finished;
        std::optional<Result> result;
        std::exception_ptr failure;
    };

    static QCoro::Task<Result> outcome(std::shared_ptr<Refresh> refresh)
    {
        co_await refresh->finished.wait();
        if (refresh->failure)
            std::rethrow_exception(refresh->failure);
        const Result result = *refresh->result;
        co_return result;
    }

    QHash<QString, std::shared_ptr<Refresh>> m_running;
};

} // namespace tollix
