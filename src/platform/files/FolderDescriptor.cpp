#include "platform/files/FolderDescriptor.h"

#include "platform/files/DescriptorWrites.h"
#include "platform/files/FileErrorText.h"
#include "platform/files/GuardedRoots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tollix::platform {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A refused link or a file where a folder belongs; other failures by their
// system reason.
QString openFailure(int errorNumber, const QString &name)
{
    if (errorNumber == ELOOP || errorNumber == ENOTDIR)
        return QStringLiteral("“%1” is not a real folder (a link or a file)").arg(name);
    return fileErrorText(errorNumber);
}

QString linkRefusal(const QString &path)
{
    return QStringLiteral("“%1” is a symbolic link; nothing is written or removed through it")
        .arg(path);
}

bool removeEntry(int parent, const QByteArray &name, int *errorNumber);

// The names in the open folder, "." and ".." left out; nothing, with the
// reason, when it cannot be listed. The folder's own descriptor keeps its
// place: the listing reads a copy from the start.
std::optional<QList<QByteArray>> entryNames(int folder, int *errorNumber)
{
    const int listing = folder >= 0 ? ::dup(folder) : -1;
    DIR *stream = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!stream) {
        *errorNumber = errno;
        if (listing >= 0)
            ::close(listing);
        return std::nullopt;
    }
    ::rewinddir(stream);
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(stream);
    return names;
}

bool removeContents(int folder, int *errorNumber)
{
    const std::optional<QList<QByteArray>> names = entryNames(folder, errorNumber);
    if (!names)
        return false;
    bool removed = true;
    for (const QByteArray &name : *names)
        removed = removeEntry(folder, name, errorNumber) && removed;
    return removed;
}

bool removeEntry(int parent, const QByteArray &name, int *errorNumber)
{
    struct stat info
    {};
    if (::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;
        *errorNumber = errno;
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        const int folder = ::openat(parent, name.constData(), folderFlags | O_NOFOLLOW);
        if (folder < 0) {
            *errorNumber = errno;
            return false;
        }
        const bool emptied = removeContents(folder, errorNumber);
        ::close(folder);
        if (!emptied)
            return false;
        if (::unlinkat(parent, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
            *errorNumber = errno;
            return false;
        }
        return true;
    }
    if (::unlinkat(parent, name.constData(), 0) != 0 && errno != ENOENT) {
        *errorNumber = errno;
        return false;
    }
    return true;
}

// Data the kernel has accepted may still fail to reach the disk (a full
// file system that allocates late, a network file system); fsync reports it.
// A file system without fsync is not a failure.
bool syncToDisk(int descriptor, int *errorNumber)
{
    if (::fsync(descriptor) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP)
        return true;
    *errorNumber = errno;
    return false;
}

} // namespace

FolderDescriptor::~FolderDescriptor()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

FolderDescriptor::FolderDescriptor(FolderDescriptor &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
{}

FolderDescriptor &FolderDescriptor::operator=(FolderDescriptor &&other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

FolderDescriptor FolderDescriptor::open(const QString &path, QString *error)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), folderFlags);
    if (descriptor < 0)
        setError(error, openFailure(errno, path));
    return FolderDescriptor(descriptor);
}

FolderDescriptor FolderDescriptor::openBelow(const QString &root, const QString &path,
                                             std::optional<mode_t> makeMode, QString *error)
{
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const std::optional<QString> guarded =
        root.isEmpty() ? GuardedRoots::rootOf(target) : std::nullopt;
    if (guarded)
        return openBelow(*guarded, target, makeMode, error);
    const QString top = root.isEmpty() ? QFileInfo(target).absolutePath()
                                       : QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    // Without a root only the last name is guarded; the folders above it
    // are made as any path would be.
    if (root.isEmpty() && makeMode)
        QDir().mkpath(top);
    const QString relative = QDir(top).relativeFilePath(target);
    if (relative == u'.')
        return open(top, error);
    if (relative == u".." || relative.startsWith(QStringLiteral("../")) ||
        QDir::isAbsolutePath(relative)) {
        setError(error, QStringLiteral("“%1” is not inside “%2”").arg(target, top));
        return {};
    }
    FolderDescriptor current = open(top, error);
    QString reached = top;
    for (const QString &name : relative.split(u'/', Qt::SkipEmptyParts)) {
        if (!current.isValid())
            return {};
        reached = QDir(reached).filePath(name);
        QString reason;
        FolderDescriptor next =
            makeMode ? current.makeFolder(name, *makeMode, &reason) : current.folder(name, &reason);
        if (!next.isValid()) {
            const Kind found = current.kind(name);
            setError(error, found == Kind::link ? linkRefusal(reached)
                            : found == Kind::missing || found == Kind::folder
                                ? QStringLiteral("“%1”: %2").arg(reached, reason)
                                : QStringLiteral("“%1” is not a folder").arg(reached));
        }
        current = std::move(next);
    }
    return current;
}

bool FolderDescriptor::removePath(const QString &path, QString *error)
{
    const QFileInfo entry(path);
    const FolderDescriptor parent =
        GuardedRoots::openFolder(entry.absolutePath(), std::nullopt, error);
    return parent.isValid() && parent.remove(entry.fileName(), error);
}

FolderDescriptor::Kind FolderDescriptor::kind(const QString &name) const
{
    struct stat info
    {};
    if (::fstatat(m_descriptor, QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) !=
        0)
        return Kind::missing;
    if (S_ISLNK(info.st_mode))
        return Kind::link;
    if (S_ISDIR(info.st_mode))
        return Kind::folder;
    if (S_ISREG(info.st_mode))
        return Kind::file;
    return Kind::other;
}

QStringList FolderDescriptor::entries(bool hidden) const
{
    QStringList names;
    int failure = 0;
    for (const QByteArray &name :
         entryNames(m_descriptor, &failure).value_or(QList<QByteArray>())) {
        if (hidden || !name.startsWith('.'))
            names.append(QFile::decodeName(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

FolderDescriptor FolderDescriptor::folder(const QString &name, QString *error) const
{
    const int descriptor =
        ::openat(m_descriptor, QFile::encodeName(name).constData(), folderFlags | O_NOFOLLOW);
    if (descriptor < 0)
        setError(error, openFailure(errno, name));
    return FolderDescriptor(descriptor);
}

FolderDescriptor FolderDescriptor::makeFolder(const QString &name, mode_t mode,
                                              QString *error) const
{
    if (::mkdirat(m_descriptor, QFile::encodeName(name).constData(), mode) != 0 &&
        errno != EEXIST) {
        setError(error, fileErrorText(errno));
        return {};
    }
    return folder(name, error);
}

std::optional<QByteArray> FolderDescriptor::readFile(const QString &name, QString *error) const
{
    // Non-blocking until it is known to be a regular file: a pipe planted
    // under the name would otherwise hold the reader forever.
    const int descriptor = ::openat(m_descriptor, QFile::encodeName(name).constData(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        setError(error, errno == ELOOP ? QStringLiteral("“%1” is a link").arg(name)
                                       : fileErrorText(errno));
        return std::nullopt;
    }
    struct stat info
    {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        setError(error, QStringLiteral("“%1” is not a file").arg(name));
        ::close(descriptor);
        return std::nullopt;
    }
    QByteArray content;
    content.reserve(qsizetype(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            setError(error, fileErrorText(errno));
            ::close(descriptor);
            return std::nullopt;
        }
        if (count == 0)
            break;
        content.append(buffer, count);
    }
    ::close(descriptor);
    return content;
}

bool FolderDescriptor::writeFile(const QString &name, const QByteArray &data, QString *error,
                                 std::optional<mode_t> mode) const
{
    const QByteArray target = QFile::encodeName(name);
    if (!mode) {
        struct stat existing
        {};
        if (::fstatat(m_descriptor, target.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(existing.st_mode))
            mode = existing.st_mode & 07777;
    }
    const QByteArray temporary = temporaryName(target);
    const int descriptor =
        ::openat(m_descriptor, temporary.constData(),
                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode.value_or(0666));
    if (descriptor < 0) {
        setError(error, fileErrorText(errno));
        return false;
    }
    int failure = 0;
    bool written = true;
    // The umask may have taken bits away from a mode that was asked for.
    if (mode && ::fchmod(descriptor, *mode) != 0) {
        failure = errno;
        written = false;
    }
    written = written && writeAll(descriptor, data.constData(), data.size(), &failure) &&
              syncToDisk(descriptor, &failure);
    if (::close(descriptor) != 0 && written) {
        failure = errno;
        written = false;
    }
    if (written &&
        ::renameat(m_descriptor, temporary.constData(), m_descriptor, target.constData()) != 0) {
        failure = errno;
        written = false;
    }
    if (!written) {
        ::unlinkat(m_descriptor, temporary.constData(), 0);
        setError(error, fileErrorText(failure));
    }
    return written;
}

bool FolderDescriptor::remove(const QString &name, QString *error) const
{
    int failure = 0;
    if (removeEntry(m_descriptor, QFile::encodeName(name), &failure))
        return true;
    setError(error, fileErrorText(failure));
    return false;
}

bool FolderDescriptor::empty(QString *error) const
{
    int failure = 0;
    if (removeContents(m_descriptor, &failure))
        return true;
    setError(error, fileErrorText(failure));
    return false;
}

int FolderDescriptor::createFile(const QString &name, mode_t mode, QString *error) const
{
    // Non-blocking until it is known to be a regular file, as when reading.
    const int descriptor = ::openat(m_descriptor, QFile::encodeName(name).constData(),
                                    O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (descriptor < 0) {
        setError(error, errno == ELOOP ? linkRefusal(name) : fileErrorText(errno));
        return -1;
    }
    struct stat info
    {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::ftruncate(descriptor, 0) != 0 ||
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        setError(error, QStringLiteral("“%1” is not a file that can be written").arg(name));
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

bool FolderDescriptor::rename(const QString &from, const QString &to, QString *error) const
{
    if (::renameat(m_descriptor, QFile::encodeName(from).constData(), m_descriptor,
                   QFile::encodeName(to).constData()) == 0)
        return true;
    setError(error, fileErrorText(errno));
    return false;
}

bool FolderDescriptor::setMode(mode_t mode) const
{
    return ::fchmod(m_descriptor, mode) == 0;
}

} // namespace tollix::platform
