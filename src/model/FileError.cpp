#include "model/FileError.h"

#include <QFileInfo>

namespace tollix {

namespace {

QString quotedName(const QString &path)
{
    return QStringLiteral("“") + QFileInfo(path).fileName() + QStringLiteral("”");
}

} // namespace

FileError::FileError(QString path, QString description)
    : m_path(std::move(path)), m_description(std::move(description))
{}

FileError FileError::noSuchFile(const QString &path)
{
    return {path, QStringLiteral("The file %1 doesn't exist.").arg(quotedName(path))};
}

FileError FileError::reading(const QString &path, const QString &reason)
{
    return {path, QStringLiteral("Couldn't read %1: %2").arg(quotedName(path), reason)};
}

FileError FileError::writing(const QString &path, const QString &reason)
{
    return {path, QStringLiteral("Couldn't write %1: %2").arg(quotedName(path), reason)};
}

FileError FileError::creatingFolder(const QString &path, const QString &reason)
{
    return {path,
            QStringLiteral("The folder %1 couldn’t be created: %2").arg(quotedName(path), reason)};
}

} // namespace tollix
