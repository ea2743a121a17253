#pragma once

#include <functional>
#include <memory>

namespace tollix {

// A running timer; destroying the handle stops it.
class TimerHandle
{
public:
    virtual ~TimerHandle() = default;
};

// Where timed work gets its timers, so tests can fire them on a manual clock
// instead of waiting. Timers fire on the main thread.
class CaptureTimers
{
public:
    virtual ~CaptureTimers() = default;

    virtual std::unique_ptr<TimerHandle> repeating(double intervalSeconds,
                                                   std::function<void()> tick) = 0;
    virtual std::unique_ptr<TimerHandle> once(double delaySeconds, std::function<void()> fire) = 0;

    // Qt timers on the main thread's event loop.
    static CaptureTimers &system();
};

} // namespace tollix
