#include "platform/files/AtomicWrite.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace tollix::platform {

namespace {

bool fail(QSaveFile &file, QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    file.cancelWriting();
    return false;
}

// Data the kernel has accepted may still fail to reach the disk (a full
// file system that allocates late, a network file system); fsync reports it.
// A file system without fsync is not a failure.
bool syncToDisk(QSaveFile &file, QString *error)
{
    const int descriptor = file.handle();
    if (descriptor < 0 || ::fsync(descriptor) == 0 || errno == EINVAL || errno == EROFS ||
        errno == ENOTSUP)
        return true;
    return fail(file, error, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file, error, file.errorString());
    if (file.write(data) != data.size())
        return fail(file, error, file.errorString());
    // QSaveFile::commit() flushes its buffer itself but ignores a failure of
    // that flush and renames the cut file over the old one; small files are
    // written by that last flush alone.
    if (!file.flush())
        return fail(file, error, file.errorString());
    if (!syncToDisk(file, error))
        return false;
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tollix::platform
