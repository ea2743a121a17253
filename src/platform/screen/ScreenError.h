#pragma once

#include "platform/errors/Error.h"

#include <QString>

namespace tollix::platform {

// A failure of the X server layer: no display to connect to, a missing
// extension, or a recorded window or monitor that is gone. The description is
// the text the user sees. A QException, so it keeps its type across QFuture
// boundaries.
class ScreenError : public Error<ScreenError>
{
public:
    explicit ScreenError(QString description) : m_description(std::move(description)) {}

    const QString &description() const { return m_description; }

private:
    QString m_description;
};

} // namespace tollix::platform
