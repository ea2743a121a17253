#include "ai/FileSystemError.h"

#include <QFileInfo>

namespace tollix {

FileSystemError::FileSystemError(QString path, QString reason)
    : m_path(std::move(path)), m_reason(std::move(reason))
{
    m_what = description().toUtf8();
}

QString FileSystemError::description() const
{
    return QStringLiteral("The folder “%1” couldn’t be created: %2")
        .arg(QFileInfo(m_path).fileName(), m_reason);
}

} // namespace tollix
