#pragma once

#include "platform/errors/Error.h"

#include <QString>

namespace tollix {

// A file-system or encoding failure of the library folder, with the text the
// user sees.
class LibraryError : public platform::Error<LibraryError>
{
public:
    explicit LibraryError(QString description) : m_description(std::move(description)) {}

    const QString &description() const { return m_description; }

private:
    QString m_description;
};

} // namespace tollix
