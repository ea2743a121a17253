#include "input/leader/ConfigFileText.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tollix::ConfigFileText {

namespace {

bool isSmallRegularFile(const struct stat &info)
{
    return S_ISREG(info.st_mode) && info.st_size <= maximumBytes;
}

// Reads to the end, but never more than limit bytes and one more, so that a
// file that grew past the limit since it was looked at shows as too large.
std::optional<QByteArray> readAtMost(int descriptor, qint64 limit)
{
    constexpr qint64 chunk = 64 * 1024;
    QByteArray bytes;
    while (bytes.size() <= limit) {
        const qsizetype filled = bytes.size();
        bytes.resize(filled + std::min(chunk, limit + 1 - filled));
        const ssize_t count = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR) {
            bytes.resize(filled);
            continue;
        }
        if (count < 0)
            return std::nullopt;
        bytes.resize(filled + count);
        if (count == 0)
            return bytes;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> read(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // Looking before opening keeps a FIFO's writer or a device from ever
    // being woken; looking again at the opened file closes the gap between.
    struct stat info;
    if (::stat(native.constData(), &info) != 0 || !isSmallRegularFile(info))
        return std::nullopt;
    const int descriptor = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    if (::fstat(descriptor, &info) == 0 && isSmallRegularFile(info))
        bytes = readAtMost(descriptor, maximumBytes);
    ::close(descriptor);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringConverter::Utf8);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace tollix::ConfigFileText
