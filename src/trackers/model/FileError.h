#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

namespace tollix {

// A file on disk that could not be read or written, with the system's reason.
class FileError : public QException
{
public:
    static FileError noSuchFile(const QString &path);
    static FileError reading(const QString &path, const QString &reason);
    static FileError writing(const QString &path, const QString &reason);

    const QString &path() const { return m_path; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    void raise() const override { throw *this; }
    FileError *clone() const override { return new FileError(*this); }

private:
    FileError(QString path, QString description);

    QString m_path;
    QString m_description;
    QByteArray m_utf8;
};

} // namespace tollix
