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
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    return info;
}

} // namespace tollix::platform
