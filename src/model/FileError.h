#pragma once

#include "platform/errors/Error.h"

#include <QString>

namespace tollix {

// A file or folder on disk that could not be read, written or made, with the
// system's reason. A QException, so it keeps its type across QFuture
// boundaries.
class FileError : public platform::Error<FileError>
{
public:
    static FileError noSuchFile(const QString &path);
    static FileError reading(const QString &path, const QString &reason);
    static FileError writing(const QString &path, const QString &reason);
    static FileError creatingFolder(const QString &path, const QString &reason);

    // What could not be read, written or made.
    const QString &path() const { return m_path; }
    const QString &description() const { return m_description; }

private:
    FileError(QString path, QString description);

    QString m_path;
    QString m_description;
};

} // namespace tollix
