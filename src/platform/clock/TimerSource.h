#pragma once

#include <functional>
#include <memory>

namespace tollix::platform {

// A call waiting for its time. Dropping the last handle cancels it too.
class ScheduledCall
{
public:
    virtual ~ScheduledCall() = default;
    // Nothing happens any more; harmless after the call ran.
    virtual void cancel() = 0;
    // Neither run nor cancelled yet.
    virtual bool isPending() const = 0;
};

// The source of every delay of the application's timed behaviour
// (debounced saves, toast hiding), so tests move time instead of sleeping.
// Used on the main thread; actions run there.
class TimerSource
{
public:
    virtual ~TimerSource() = default;

    // Runs action once, seconds from now.
    virtual std::shared_ptr<ScheduledCall> schedule(double seconds,
                                                    std::function<void()> action) = 0;

    // Real time, through the main thread's event loop.
    static TimerSource &system();
};

} // namespace tollix::platform
