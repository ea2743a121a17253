#include "platform/media/VideoFileInfo.h"

#include "platform/media/FfmpegHandles.h"

namespace tollix::platform {

namespace {

constexpr qint32 fallbackTimescale = 90000;

MediaTime streamDuration(const AVFormatContext *input, const AVStream *stream)
{
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        if (stream->time_base.num == 1)
            return {stream->duration, stream->time_base.den};
        return {av_rescale_q(stream->duration, stream->time_base, {1, fallbackTimescale}),
                fallbackTimescale};
    }
    if (input->duration != AV_NOPTS_VALUE && input->duration > 0)
        return {input->duration, AV_TIME_BASE};
    return {};
}

// Where the last packet ends, counted from the stream's start: for a file
// whose container gives no duration (a fragmented file whose writing
// ended abruptly). Reads the packets without decoding them.
MediaTime durationOfPackets(AVFormatContext *input, const AVStream *stream)
{
    const ffmpeg::Packet packet = ffmpeg::allocatePacket();
    const qint64 start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    qint64 end = start;
    while (av_read_frame(input, packet.get()) >= 0) {
        if (packet->stream_index == stream->index && packet->pts != AV_NOPTS_VALUE)
            end = qMax(end, packet->pts + qMax<qint64>(packet->duration, 0));
        av_packet_unref(packet.get());
    }
    if (end <= start)
        return {};
    return {av_rescale_q(end - start, stream->time_base, {1, fallbackTimescale}),
            fallbackTimescale};
}

} // namespace

VideoFileInfo VideoFileInfo::read(const QString &path)
{
    const ffmpeg::InputFile input = ffmpeg::openInput(path);
    VideoFileInfo info;
    const int index = ffmpeg::findVideoStream(input.get());
    if (index < 0)
        return info;
    const AVStream *stream = input->streams[index];
    info.hasVideo = true;
    info.duration = streamDuration(input.get(), stream);
    if (info.duration.value <= 0)
        info.duration = durationOfPackets(input.get(), stream);
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    return info;
}

} // namespace tollix::platform
