#pragma once

#include <QDateTime>

namespace tollix::platform {

// The source of "now" for timed behaviour. Production code reads
// Clock::system(); tests install a manual clock so they never sleep.
class Clock
{
public:
    virtual ~Clock() = default;

    // Wall-clock time.
    virtual QDateTime now() const = 0;
    // Seconds on the monotonic host clock.
    virtual double hostTime() const = 0;

    static Clock &system();
};

} // namespace tollix::platform
