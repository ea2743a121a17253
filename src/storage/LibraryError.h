#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tollix {

// A file-system or encoding failure of the library folder, with the text the
// user sees.
class LibraryError : public std::exception
{
public:
    explicit LibraryError(QString description)
        : m_description(std::move(description)), m_utf8(m_description.toUtf8())
    {}

    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

} // namespace tollix
