#include "support/SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace tollix::test {

SmallDisk::SmallDisk(qint64 bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs", 0,
                options.constData()) == 0)
        m_mounted = true;
    else
        m_error = QString::fromLocal8Bit(std::strerror(errno));
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
}

QStringList SmallDisk::launcher()
{
    return {QStringLiteral("unshare"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
            QStringLiteral("--")};
}

} // namespace tollix::test
