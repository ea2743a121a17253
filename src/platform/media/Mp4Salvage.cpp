#include "platform/media/Mp4Salvage.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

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
    QFile file(path);
    const QDateTime modified = QFileInfo(file).lastModified();
    if (!file.open(QIODevice::ReadWrite) || !file.resize(found.wholeLength))
        return Outcome::notSalvageable;
    file.setFileTime(modified, QFileDevice::FileModificationTime);
    return Outcome::trimmed;
}

} // namespace tollix::platform
