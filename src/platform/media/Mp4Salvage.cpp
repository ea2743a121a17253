#include "platform/media/Mp4Salvage.h"

#include "platform/files/FolderDescriptor.h"
#include "platform/files/GuardedRoots.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tollix::platform {

namespace {

constexpr qint64 boxHeaderSize = 8;
constexpr qint64 largeBoxHeaderSize = 16;

} // namespace

Mp4Salvage::Layout Mp4Salvage::layout(const QString &path)
{
    Layout result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    result.fileLength = file.size();
    qint64 at = 0;
    while (at + boxHeaderSize <= result.fileLength) {
        if (!file.seek(at))
            break;
        const QByteArray header = file.read(largeBoxHeaderSize);
        if (header.size() < boxHeaderSize)
            break;
        const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
        qint64 size = qFromBigEndian<quint32>(bytes);
        const QByteArray type = header.mid(4, 4);
        if (size == 1) {
            if (header.size() < largeBoxHeaderSize)
                break;
            size = qint64(qFromBigEndian<quint64>(bytes + 8));
            if (size < largeBoxHeaderSize)
                break;
        } else if (size == 0) {
            // A box that runs to the end of the file: a writer that never
            // came back to say how long it is.
            break;
        } else if (size < boxHeaderSize) {
            break;
        }
        if (size > result.fileLength - at)
            break;
        // A fragment's header without the frames after it is no use.
        if (type != "moof")
            result.wholeLength = at + size;
        at += size;
        if (type == "moov")
            result.hasIndex = true;
    }
    return result;
}

Mp4Salvage::Outcome Mp4Salvage::salvage(const QString &path)
{
    const Layout found = layout(path);
    if (!found.hasIndex)
        return Outcome::notSalvageable;
    if (found.wholeLength == found.fileLength)
        return Outcome::whole;
    // Cut through a descriptor of the file itself: a link in its place (or on
    // the way to it, below a guarded root) is never followed.
    const QFileInfo target(path);
    const FolderDescriptor folder = GuardedRoots::openFolder(target.absolutePath(), std::nullopt);
    const int file = ::openat(folder.descriptor(), QFile::encodeName(target.fileName()).constData(),
                              O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return Outcome::notSalvageable;
    struct stat info
    {};
    const bool cut = ::fstat(file, &info) == 0 && S_ISREG(info.st_mode) &&
                     ::ftruncate(file, off_t(found.wholeLength)) == 0;
    if (cut) {
        // The modification time dates the segment; cutting it keeps it.
        const timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
        ::futimens(file, times);
    }
    ::close(file);
    return cut ? Outcome::trimmed : Outcome::notSalvageable;
}

} // namespace tollix::platform
