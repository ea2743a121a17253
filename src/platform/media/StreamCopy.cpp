#include "platform/media/StreamCopy.h"

#include "platform/files/FolderDescriptor.h"
#include "platform/media/FfmpegHandles.h"

#include <QFile>

#include <cmath>
#include <limits>
#include <optional>

namespace tollix::platform {

namespace {

struct OpenVideo
{
    ffmpeg::InputFile input;
    AVStream *stream = nullptr;

    qint64 start() const { return stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0; }
};

OpenVideo openVideo(const QString &path)
{
    OpenVideo video{ffmpeg::openInput(path), nullptr};
    const int index = ffmpeg::findVideoStream(video.input.get());
    if (index < 0)
        throw MediaError(QStringLiteral("%1 has no video").arg(path));
    video.stream = video.input->streams[index];
    return video;
}

bool sameConfiguration(const AVCodecParameters *a, const AVCodecParameters *b)
{
    return a->codec_id == b->codec_id && a->width == b->width && a->height == b->height &&
           a->format == b->format &&
           QByteArray::fromRawData(reinterpret_cast<const char *>(a->extradata),
                                   a->extradata_size) ==
               QByteArray::fromRawData(reinterpret_cast<const char *>(b->extradata),
                                       b->extradata_size);
}

// An MP4 file with one video stream copied from another file's. A file left
// unfinished is deleted when the writer goes away.
class CopiedVideoFile
{
public:
    CopiedVideoFile(const QString &path, const AVStream *source, bool fastStart)
        : m_path(path), m_output(ffmpeg::createMp4Output(path))
    {
        m_stream = avformat_new_stream(m_output.get(), nullptr);
        if (!m_stream)
            throw MediaError(QStringLiteral("Cannot add a video stream"));
        ffmpeg::check(avcodec_parameters_copy(m_stream->codecpar, source->codecpar),
                      QStringLiteral("Cannot copy the video parameters"));
        m_stream->codecpar->codec_tag = 0;
        m_stream->time_base = source->time_base;
        ffmpeg::openOutputFile(m_output.get(), path);
        m_opened = true;
        AVDictionary *options = nullptr;
        if (fastStart)
            av_dict_set(&options, "movflags", "+faststart", 0);
        const int result = avformat_write_header(m_output.get(), &options);
        av_dict_free(&options);
        ffmpeg::check(result, QStringLiteral("Cannot write the header of %1").arg(path));
    }

    ~CopiedVideoFile()
    {
        if (m_opened && !m_finished) {
            m_output.reset();
            static_cast<void>(FolderDescriptor::removePath(m_path));
        }
    }

    AVRational timeBase() const { return m_stream->time_base; }

    // Writes packet (in sourceTimeBase) moved by shift ticks of this file.
    void write(AVPacket *packet, AVRational sourceTimeBase, qint64 shift)
    {
        av_packet_rescale_ts(packet, sourceTimeBase, m_stream->time_base);
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += shift;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts += shift;
        // Pieces placed by rounded times may touch; decode order must rise.
        if (packet->dts != AV_NOPTS_VALUE && packet->dts <= m_lastDts) {
            packet->dts = m_lastDts + 1;
            if (packet->pts != AV_NOPTS_VALUE && packet->pts < packet->dts)
                packet->pts = packet->dts;
        }
        if (packet->dts != AV_NOPTS_VALUE)
            m_lastDts = packet->dts;
        packet->stream_index = m_stream->index;
        packet->pos = -1;
        ffmpeg::check(av_interleaved_write_frame(m_output.get(), packet),
                      QStringLiteral("Cannot write %1").arg(m_path));
    }

    void finish()
    {
        ffmpeg::check(av_write_trailer(m_output.get()),
                      QStringLiteral("Cannot finish %1").arg(m_path));
        ffmpeg::check(avio_closep(&m_output->pb), QStringLiteral("Cannot close %1").arg(m_path));
        m_finished = true;
    }

private:
    QString m_path;
    ffmpeg::OutputFile m_output;
    AVStream *m_stream = nullptr;
    qint64 m_lastDts = std::numeric_limits<qint64>::min();
    bool m_opened = false;
    bool m_finished = false;
};

// Reads the next packet of the video stream; false at the end of the file.
bool readPacket(const OpenVideo &video, AVPacket *packet, const QString &path)
{
    for (;;) {
        const int result = av_read_frame(video.input.get(), packet);
        if (result == AVERROR_EOF)
            return false;
        ffmpeg::check(result, QStringLiteral("Cannot read %1").arg(path));
        if (packet->stream_index == video.stream->index)
            return true;
        av_packet_unref(packet);
    }
}

qint64 ticksOf(const MediaTime &time, AVRational timeBase)
{
    if (timeBase.num == 1)
        return time.ticksIn(timeBase.den);
    return av_rescale_q(time.value, {1, time.timescale}, timeBase);
}

} // namespace

bool StreamCopy::canConcatenate(const QStringList &paths)
{
    try {
        std::optional<OpenVideo> first;
        for (const QString &path : paths) {
            OpenVideo video = openVideo(path);
            if (!first)
                first = std::move(video);
            else if (!sameConfiguration(first->stream->codecpar, video.stream->codecpar))
                return false;
        }
        return true;
    } catch (const MediaError &) {
        return false;
    }
}

void StreamCopy::concatenate(const QList<ClipPiece> &pieces, const QString &output, bool fastStart)
{
    std::optional<CopiedVideoFile> file;
    ffmpeg::Packet packet = ffmpeg::allocatePacket();
    for (const ClipPiece &piece : pieces) {
        const OpenVideo video = openVideo(piece.path);
        if (!file)
            file.emplace(output, video.stream, fastStart);
        const qint64 shift = ticksOf(piece.insertAt, file->timeBase()) -
                             av_rescale_q(video.start(), video.stream->time_base, file->timeBase());
        while (readPacket(video, packet.get(), piece.path))
            file->write(packet.get(), video.stream->time_base, shift);
    }
    if (!file)
        throw MediaError(QStringLiteral("Nothing to join"));
    file->finish();
}

void StreamCopy::trim(const QString &source, double start, double end, const QString &output)
{
    const OpenVideo video = openVideo(source);
    const AVRational timeBase = video.stream->time_base;
    const auto streamTicks = [&](double seconds) {
        return video.start() +
               av_rescale_q(std::llround(seconds * AV_TIME_BASE), AV_TIME_BASE_Q, timeBase);
    };
    const qint64 startTicks = streamTicks(start);
    const qint64 endTicks = streamTicks(end);
    CopiedVideoFile file(output, video.stream, false);
    // Without a seek the copy simply starts at the first frame.
    av_seek_frame(video.input.get(), video.stream->index, startTicks, AVSEEK_FLAG_BACKWARD);

    ffmpeg::Packet packet = ffmpeg::allocatePacket();
    // Each packet waits for the next, so that the last one can be cut to end.
    ffmpeg::Packet pending = ffmpeg::allocatePacket();
    bool havePending = false;
    bool keyFrameSeen = false;
    bool anyShown = false;
    while (readPacket(video, packet.get(), source)) {
        const qint64 shown = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const qint64 decoded = packet->dts != AV_NOPTS_VALUE ? packet->dts : shown;
        if (decoded >= endTicks)
            break;
        keyFrameSeen = keyFrameSeen || (packet->flags & AV_PKT_FLAG_KEY);
        if (!keyFrameSeen || shown >= endTicks) {
            av_packet_unref(packet.get());
            continue;
        }
        anyShown = anyShown || shown >= startTicks;
        // Frames before start stay in the file for decoding; they get times
        // below zero, which the file's edit list hides.
        if (havePending)
            file.write(pending.get(), timeBase, -startTicks);
        av_packet_move_ref(pending.get(), packet.get());
        havePending = true;
    }
    if (havePending) {
        const qint64 shown = pending->pts != AV_NOPTS_VALUE ? pending->pts : pending->dts;
        if (pending->duration <= 0 || shown + pending->duration > endTicks)
            pending->duration = qMax<qint64>(1, endTicks - shown);
        file.write(pending.get(), timeBase, -startTicks);
    }
    if (!anyShown)
        throw MediaError(
            QStringLiteral("%1 has no frames from %2 s to %3 s").arg(source).arg(start).arg(end));
    file.finish();
}

} // namespace tollix::platform
