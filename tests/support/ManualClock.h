#pragma once

#include "platform/clock/Clock.h"

#include <mutex>

namespace tollix::test {

// A clock that moves only when the test says so. Any thread may read or set it.
class ManualClock final : public platform::Clock
{
public:
    // Starts at 2024-03-01 09:30:00 UTC and 1000 s of host time, so neither
    // reads as an unset zero.
    ManualClock();
    ManualClock(const QDateTime &now, double hostTime);

    QDateTime now() const override;
    double hostTime() const override;

    void setNow(const QDateTime &now);
    void setHostTime(double seconds);
    // Lets time pass: moves wall time and host time forward together.
    void advance(double seconds);

private:
    mutable std::mutex m_mutex;
    QDateTime m_now;
    double m_hostTime = 0;
};

} // namespace tollix::test
