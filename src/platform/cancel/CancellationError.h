#pragma once

#include "platform/errors/Error.h"

#include <QString>

namespace tollix {

// The one error that ends cancelled work. Callers treat it as "stopped on
// request", never as a failure of a service, so no layer may wrap it into an
// error of its own. A QException, so it keeps its type across QFuture
// boundaries.
class CancellationError : public platform::Error<CancellationError>
{
public:
    QString description() const;
};

} // namespace tollix
