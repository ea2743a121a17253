#pragma once

#include <QException>
#include <QString>

namespace tollix {

// The one error that ends cancelled work. Callers treat it as "stopped on
// request", never as a failure of a service, so no layer may wrap it into an
// error of its own. A QException, so it keeps its type across QFuture
// boundaries.
class CancellationError : public QException
{
public:
    QString description() const;
    const char *what() const noexcept override;

    void raise() const override { throw *this; }
    CancellationError *clone() const override { return new CancellationError(*this); }
};

} // namespace tollix
