#include "platform/async/TaskCancelled.h"

namespace tollix::platform {

QString TaskCancelled::description() const
{
    return QString::fromUtf8(what());
}

} // namespace tollix::platform
