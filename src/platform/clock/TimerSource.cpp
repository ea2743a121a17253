#include "platform/clock/TimerSource.h"

#include <QTimer>

#include <cmath>

namespace tollix::platform {

namespace {

class TimerCall final : public ScheduledCall
{
public:
    TimerCall(double seconds, std::function<void()> action) : m_action(std::move(action))
    {
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, [this] {
            m_pending = false;
            // The action may drop the last handle to this call.
            auto action = std::move(m_action);
            action();
        });
        m_timer->start(int(std::lround(std::max(0.0, seconds) * 1000)));
    }

    // The action may drop the last handle while the timer is still
    // delivering its signal, so the timer goes later.
    ~TimerCall() override
    {
        m_timer->stop();
        m_timer->disconnect();
        m_timer->deleteLater();
    }

    void cancel() override
    {
        m_timer->stop();
        m_pending = false;
        m_action = nullptr;
    }

    bool isPending() const override { return m_pending; }

private:
    QTimer *m_timer = new QTimer;
    std::function<void()> m_action;
    bool m_pending = true;
};

class QtTimerSource final : public TimerSource
{
public:
    std::shared_ptr<ScheduledCall> schedule(double seconds, std::function<void()> action) override
    {
        return std::make_shared<TimerCall>(seconds, std::move(action));
    }
};

} // namespace

TimerSource &TimerSource::system()
{
    static QtTimerSource source;
    return source;
}

} // namespace tollix::platform
