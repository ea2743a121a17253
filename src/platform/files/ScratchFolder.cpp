#include "platform/files/ScratchFolder.h"

#include "platform/files/FileErrorText.h"
#include "platform/files/FolderDescriptor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tollix::platform {

namespace {

// A folder younger than this may belong to work that has not locked it yet.
constexpr qint64 youngSeconds = 60;

bool isAbandoned(int temporary, const QString &name)
{
    const QByteArray encoded = QFile::encodeName(name);
    struct stat info
    {};
    if (::fstatat(temporary, encoded.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        QDateTime::currentSecsSinceEpoch() - info.st_mtime < youngSeconds)
        return false;
    const int folder =
        ::openat(temporary, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool free = ::flock(folder, LOCK_EX | LOCK_NB) == 0;
    ::close(folder);
    return free;
}

} // namespace

ScratchFolder::ScratchFolder(const QString &name) : m_path(QDir(QDir::tempPath()).filePath(name))
{
    QDir().mkpath(QDir::tempPath());
    const QByteArray path = QFile::encodeName(m_path);
    if (::mkdir(path.constData(), S_IRWXU) != 0 ||
        (m_descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) <
            0) {
        m_error = fileErrorText(errno);
        return;
    }
    ::flock(m_descriptor, LOCK_SH);
}

ScratchFolder::~ScratchFolder()
{
    if (m_descriptor < 0)
        return;
    // Removed while still held, so no sweep of another start takes it
    // half-way.
    const QFileInfo folder(m_path);
    (void)FolderDescriptor::open(folder.absolutePath()).remove(folder.fileName());
    ::close(m_descriptor);
}

QString ScratchFolder::filePath(const QString &fileName) const
{
    return QDir(m_path).filePath(fileName);
}

int ScratchFolder::removeAbandoned(const QStringList &prefixes)
{
    const FolderDescriptor temporary = FolderDescriptor::open(QDir::tempPath());
    int removed = 0;
    for (const QString &name : temporary.entries()) {
        const bool ours =
            std::any_of(prefixes.cbegin(), prefixes.cend(),
                        [&](const QString &prefix) { return name.startsWith(prefix); });
        if (ours && isAbandoned(temporary.descriptor(), name) && temporary.remove(name))
            ++removed;
    }
    return removed;
}

} // namespace tollix::platform
