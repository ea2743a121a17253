#include "platform/files/FileErrorText.h"

#include <cerrno>
#include <cstring>

namespace tollix::platform {

QString fileErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("The disk is full");
    case EDQUOT:
        return QStringLiteral("The disk quota is used up");
    case EFBIG:
        return QStringLiteral("The file is larger than this disk allows");
    case EROFS:
        return QStringLiteral("The disk is read-only");
    case 0:
        return QStringLiteral("The write stopped before the end");
    default:
        break;
    }
    // strerror_r's GNU form may return a fixed string instead of filling the
    // buffer.
    char buffer[256] = {};
    const char *text = strerror_r(errorNumber, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text ? text : buffer);
}

} // namespace tollix::platform
