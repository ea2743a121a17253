#include "platform/clock/Clock.h"

#include "platform/clock/HostClock.h"

namespace tollix::platform {

namespace {

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    double hostTime() const override { return hostTimeSeconds(); }
};

} // namespace

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

} // namespace tollix::platform
