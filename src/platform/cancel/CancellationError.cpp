#include "platform/cancel/CancellationError.h"

namespace tollix {

QString CancellationError::description() const
{
    return QStringLiteral("The operation was cancelled.");
}

} // namespace tollix
