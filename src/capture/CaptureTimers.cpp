#include "capture/CaptureTimers.h"

#include <QTimer>

namespace tollix {

namespace {

class QtTimerHandle final : public TimerHandle
{
public:
    QtTimerHandle(double seconds, bool repeat, std::function<void()> action)
    {
        m_timer.setInterval(int(seconds * 1000.0));
        m_timer.setSingleShot(!repeat);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(action));
        m_timer.start();
    }

private:
    QTimer m_timer;
};

class QtTimerSource final : public CaptureTimers
{
public:
    std::unique_ptr<TimerHandle> repeating(double intervalSeconds,
                                           std::function<void()> tick) override
    {
        return std::make_unique<QtTimerHandle>(intervalSeconds, true, std::move(tick));
    }
    std::unique_ptr<TimerHandle> once(double delaySeconds, std::function<void()> fire) override
    {
        return std::make_unique<QtTimerHandle>(delaySeconds, false, std::move(fire));
    }
};

} // namespace

CaptureTimers &CaptureTimers::system()
{
    static QtTimerSource source;
    return source;
}

} // namespace tollix
