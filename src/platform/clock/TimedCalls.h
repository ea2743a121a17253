#pragma once

#include <QFuture>
#include <QList>

#include <functional>
#include <memory>

namespace tollix::platform {

class ScheduledCall;
class TimerSource;

// The timed calls one object makes on a timer source, kept until they run:
// whatever is still waiting is cancelled with the object, so nothing fires
// into an owner that is gone. Main thread.
class TimedCalls
{
public:
    explicit TimedCalls(TimerSource &timers);
    ~TimedCalls();

    // Runs action once, seconds from now, unless this object goes first.
    void schedule(double seconds, std::function<void()> action);
    // A future that finishes seconds from now; once this object went it ends
    // cancelled instead, so an awaiting coroutine must check its owner on resuming.
    QFuture<void> delay(double seconds);

private:
    TimerSource &m_timers;
    QList<std::shared_ptr<ScheduledCall>> m_calls;
};

} // namespace tollix::platform
