#pragma once

// Owning handles for FFmpeg objects. Only the video layer's own sources
// include this header; no public header exposes FFmpeg types.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/media/MediaError.h"

#include <QString>

#include <memory>

namespace tollix::platform::ffmpeg {

struct CodecContextDeleter
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct FrameDeleter
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketDeleter
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct SwsDeleter
{
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};
struct InputDeleter
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
// An output context owns its file handle once the file has been opened.
struct OutputDeleter
{
    void operator()(AVFormatContext *context) const
    {
        if (context->pb && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Scaler = std::unique_ptr<SwsContext, SwsDeleter>;
using InputFile = std::unique_ptr<AVFormatContext, InputDeleter>;
using OutputFile = std::unique_ptr<AVFormatContext, OutputDeleter>;

// Keeps FFmpeg's own messages below errors off standard error.
void quietLibraryLog();

Frame allocateFrame();
Packet allocatePacket();

// FFmpeg's text for an error code.
QString errorText(int code);
// Throws a MediaError "<what>: <FFmpeg's text>" when code is negative.
int check(int code, const QString &what);

// Opens a media file and reads its stream information.
InputFile openInput(const QString &path);
// Index of the first video stream, or -1.
int findVideoStream(AVFormatContext *input);

// An MP4 output for path; the file itself is opened by openOutputFile.
OutputFile createMp4Output(const QString &path);
void openOutputFile(AVFormatContext *output, const QString &path);

} // namespace tollix::platform::ffmpeg
