#include "platform/clock/TimedCalls.h"

#include "platform/clock/TimerSource.h"

#include <QPromise>

namespace tollix::platform {

TimedCalls::TimedCalls(TimerSource &timers) : m_timers(timers) {}

TimedCalls::~TimedCalls() = default;

void TimedCalls::schedule(double seconds, std::function<void()> action)
{
    m_calls.removeIf([](const auto &call) { return !call->isPending(); });
    m_calls.append(m_timers.schedule(seconds, std::move(action)));
}

QFuture<void> TimedCalls::delay(double seconds)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    schedule(seconds, [promise] { promise->finish(); });
    return future;
}

} // namespace tollix::platform
