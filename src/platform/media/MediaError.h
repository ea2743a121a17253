#pragma once

#include "platform/errors/Error.h"

#include <QString>

namespace tollix::platform {

// A failure of the video layer: a file that cannot be opened, read, decoded,
// encoded or written. Its message names what failed and the library's reason.
// A QException, so it crosses QFuture boundaries with its type intact.
class MediaError : public Error<MediaError>
{
public:
    explicit MediaError(QString message);

    const QString &description() const { return m_message; }

private:
    QString m_message;
};

} // namespace tollix::platform
