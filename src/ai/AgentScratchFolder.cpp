#include "ai/AgentScratchFolder.h"

#include "model/FileError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace tollix {

AgentScratchFolder::AgentScratchFolder(const QString &name)
    : m_path(QDir(QDir::tempPath()).filePath(name))
{
    // The frames show the user's screen: no other user may read them.
    if (!QDir().mkpath(QDir::tempPath()) ||
        ::mkdir(QFile::encodeName(m_path).constData(), S_IRWXU) != 0)
        throw FileError::creatingFolder(m_path, QString::fromLocal8Bit(std::strerror(errno)));
}

AgentScratchFolder::~AgentScratchFolder()
{
    QDir(m_path).removeRecursively();
}

QString AgentScratchFolder::filePath(const QString &fileName) const
{
    return QDir(m_path).filePath(fileName);
}

} // namespace tollix
