#include "platform/files/DescriptorWrites.h"

#include <QRandomGenerator>

#include <cerrno>

#include <unistd.h>

namespace tollix::platform {

bool writeAll(int descriptor, const char *data, qint64 size, int *errorNumber)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            *errorNumber = written < 0 ? errno : ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

QByteArray temporaryName(const QByteArray &name)
{
    return '.' + name + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

} // namespace tollix::platform
