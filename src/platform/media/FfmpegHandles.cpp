#include "platform/media/FfmpegHandles.h"

#include "platform/files/FileErrorText.h"
#include "platform/files/FolderDescriptor.h"
#include "platform/files/GuardedRoots.h"

#include <QFileInfo>

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tollix::platform::ffmpeg {

void quietLibraryLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

Frame allocateFrame()
{
    Frame frame(av_frame_alloc());
    if (!frame)
        throw MediaError(QStringLiteral("Out of memory for a video frame"));
    return frame;
}

Packet allocatePacket()
{
    Packet packet(av_packet_alloc());
    if (!packet)
        throw MediaError(QStringLiteral("Out of memory for a video packet"));
    return packet;
}

QString errorText(int code)
{
    // A full disk says so in the user's words.
    for (int number : {ENOSPC, EDQUOT, EFBIG}) {
        if (code == AVERROR(number))
            return fileErrorText(number);
    }
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

int check(int code, const QString &what)
{
    if (code < 0)
        throw MediaError(QStringLiteral("%1: %2").arg(what, errorText(code)));
    return code;
}

InputFile openInput(const QString &path)
{
    quietLibraryLog();
    AVFormatContext *raw = nullptr;
    check(avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr),
          QStringLiteral("Cannot open %1").arg(path));
    InputFile input(raw);
    check(avformat_find_stream_info(input.get(), nullptr),
          QStringLiteral("Cannot read the streams of %1").arg(path));
    return input;
}

int findVideoStream(AVFormatContext *input)
{
    const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    return index < 0 ? -1 : index;
}

OutputFile createMp4Output(const QString &path)
{
    AVFormatContext *raw = nullptr;
    check(avformat_alloc_output_context2(&raw, nullptr, "mp4", path.toUtf8().constData()),
          QStringLiteral("Cannot create an MP4 output"));
    return OutputFile(raw);
}

void openOutputFile(AVFormatContext *output, const QString &path)
{
    // Recordings of the screen are their user's alone: the file is made
    // private before the muxer opens it, which then keeps its mode. A link
    // planted where the file belongs is refused, and the muxer opens the
    // very file made here (through its descriptor), never a path that could
    // have been swapped for a link since.
    const QFileInfo target(path);
    QString reason;
    const FolderDescriptor folder =
        GuardedRoots::openFolder(target.absolutePath(), std::nullopt, &reason);
    const int descriptor =
        folder.isValid() ? folder.createFile(target.fileName(), S_IRUSR | S_IWUSR, &reason) : -1;
    if (descriptor < 0)
        throw MediaError(QStringLiteral("Cannot create %1: %2").arg(path, reason));
    ::fchmod(descriptor, S_IRUSR | S_IWUSR);
    const QByteArray opened = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(descriptor);
    const int code = avio_open(&output->pb, opened.constData(), AVIO_FLAG_WRITE);
    ::close(descriptor);
    check(code, QStringLiteral("Cannot create %1").arg(path));
}

} // namespace tollix::platform::ffmpeg
