#include "support/ManualClock.h"

#include <cmath>

namespace tollix::test {

ManualClock::ManualClock()
    : ManualClock(QDateTime(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC), 1000.0)
{}

ManualClock::ManualClock(const QDateTime &now, double hostTime) : m_now(now), m_hostTime(hostTime)
{}

QDateTime ManualClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

double ManualClock::hostTime() const
{
    std::lock_guard lock(m_mutex);
    return m_hostTime;
}

void ManualClock::setNow(const QDateTime &now)
{
    std::lock_guard lock(m_mutex);
    m_now = now;
}

void ManualClock::setHostTime(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_hostTime = seconds;
}

void ManualClock::advance(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_now = m_now.addMSecs(std::llround(seconds * 1000));
    m_hostTime += seconds;
}

} // namespace tollix::test
