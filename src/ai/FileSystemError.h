#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

namespace tollix {

// A folder or file the analysis needs could not be made. A QException, so it
// keeps its type across QFuture boundaries.
class FileSystemError : public QException
{
public:
    // path: what could not be made; reason: the system's words for why.
    FileSystemError(QString path, QString reason);

    const QString &path() const { return m_path; }
    QString description() const;
    const char *what() const noexcept override { return m_what.constData(); }

    void raise() const override { throw *this; }
    FileSystemError *clone() const override { return new FileSystemError(*this); }

private:
    QString m_path;
    QString m_reason;
    QByteArray m_what;
};

} // namespace tollix
