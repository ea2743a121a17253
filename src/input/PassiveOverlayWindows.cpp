#include "input/PassiveOverlayWindows.h"

#include <mutex>

namespace tollix {

namespace {

std::mutex &passiveOverlayWindowsLock()
{
    static std::mutex lock;
    return lock;
}

QSet<quint32> &numbers()
{
    static QSet<quint32> set;
    return set;
}

} // namespace

QSet<quint32> passiveOverlayWindowNumbers()
{
    std::lock_guard lock(passiveOverlayWindowsLock());
    return numbers();
}

void setPassiveOverlayWindowNumbers(const QSet<quint32> &replacement)
{
    std::lock_guard lock(passiveOverlayWindowsLock());
    numbers() = replacement;
}

} // namespace tollix
