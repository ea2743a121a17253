#include "platform/clock/HostClock.h"

#include <time.h>

namespace tollix::platform {

double hostTimeSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace tollix::platform
