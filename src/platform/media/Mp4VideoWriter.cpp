#include "platform/media/Mp4VideoWriter.h"

#include "platform/media/FfmpegHandles.h"
#include "platform/media/PixelConverter.h"

#include <cmath>
#include <limits>

namespace tollix::platform {

namespace {

// 90 kHz, the customary clock of video streams: fine enough for variable
// frame times, coarse enough for the MP4 track header.
constexpr AVRational encoderTimeBase{1, 90000};

int evenSide(int side)
{
    return qMax(2, side & ~1);
}

qint64 ticksOf(double seconds)
{
    return std::llround(seconds * encoderTimeBase.den);
}

} // namespace

struct Mp4VideoWriter::Private
{
    QString path;
    VideoEncoderSettings settings;
    ffmpeg::OutputFile output;
    ffmpeg::CodecContext encoder;
    AVStream *stream = nullptr;
    ffmpeg::Frame frame;
    ffmpeg::Packet packet;
    // The newest encoded packet waits here until the next one tells how
    // long it lasts (or finishing does).
    ffmpeg::Packet held;
    bool holding = false;
    ffmpeg::PixelConverter converter;
    Status status = Status::Unknown;
    QString error;
    double sessionStart = 0;
    qint64 lastTicks = std::numeric_limits<qint64>::min();

    void setUp();
    void fail(const QString &text);
    void closeFile();
    void drainEncoder();
    void writeHeld(qint64 duration);
    qint64 frameInterval() const;
};

Mp4VideoWriter::Mp4VideoWriter(QString path, const VideoEncoderSettings &settings)
    : d(std::make_unique<Private>())
{
    d->path = std::move(path);
    d->settings = settings;
    d->setUp();
}

Mp4VideoWriter::~Mp4VideoWriter()
{
    if (d->status == Status::Writing)
        cancelWriting();
}

void Mp4VideoWriter::Private::setUp()
{
    ffmpeg::quietLibraryLog();
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        throw MediaError(QStringLiteral("The H.264 encoder (libx264) is not available"));
    if (settings.width < 1 || settings.height < 1)
        throw MediaError(QStringLiteral("Cannot encode frames of %1x%2 pixels")
                             .arg(settings.width)
                             .arg(settings.height));

    output = ffmpeg::createMp4Output(path);
    encoder.reset(avcodec_alloc_context3(codec));
    if (!encoder)
        throw MediaError(QStringLiteral("Out of memory for the video encoder"));
    const int fps = qMax(1, settings.fps);
    encoder->width = evenSide(settings.width);
    encoder->height = evenSide(settings.height);
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = encoderTimeBase;
    encoder->framerate = {fps, 1};
    encoder->bit_rate = settings.averageBitrate;
    encoder->gop_size = qMax(1, settings.maxKeyFrameInterval);
    encoder->max_b_frames = 0;
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->colorspace = AVCOL_SPC_SMPTE170M;
    encoder->color_primaries = AVCOL_PRI_SMPTE170M;
    encoder->color_trc = AVCOL_TRC_SMPTE170M;
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
    // Frames leave the encoder as they come in, as a screen recording wants.
    av_opt_set(encoder->priv_data, "tune", "zerolatency", 0);
    av_opt_set(encoder->priv_data, "profile", "high", 0);
    ffmpeg::check(avcodec_open2(encoder.get(), codec, nullptr),
                  QStringLiteral("Cannot open the H.264 encoder"));

    stream = avformat_new_stream(output.get(), nullptr);
    if (!stream)
        throw MediaError(QStringLiteral("Cannot add a video stream"));
    stream->time_base = encoderTimeBase;
    ffmpeg::check(avcodec_parameters_from_context(stream->codecpar, encoder.get()),
                  QStringLiteral("Cannot describe the video stream"));

    frame = ffmpeg::allocateFrame();
    frame->format = encoder->pix_fmt;
    frame->width = encoder->width;
    frame->height = encoder->height;
    ffmpeg::check(av_frame_get_buffer(frame.get(), 0),
                  QStringLiteral("Out of memory for a video frame"));
    packet = ffmpeg::allocatePacket();
    held = ffmpeg::allocatePacket();
}

bool Mp4VideoWriter::startWriting(double sessionStart)
{
    if (d->status != Status::Unknown)
        return false;
    try {
        ffmpeg::openOutputFile(d->output.get(), d->path);
        AVDictionary *options = nullptr;
        if (d->settings.fastStart)
            av_dict_set(&options, "movflags", "+faststart", 0);
        const int result = avformat_write_header(d->output.get(), &options);
        av_dict_free(&options);
        ffmpeg::check(result, QStringLiteral("Cannot write the file header"));
    } catch (const MediaError &error) {
        d->fail(error.description());
        return false;
    }
    d->sessionStart = sessionStart;
    d->status = Status::Writing;
    return true;
}

VideoFileWriter::Status Mp4VideoWriter::status() const
{
    return d->status;
}

QString Mp4VideoWriter::errorText() const
{
    return d->error;
}

bool Mp4VideoWriter::isReadyForMoreMediaData() const
{
    return d->status == Status::Writing;
}

bool Mp4VideoWriter::append(const QImage &image, double time)
{
    if (d->status != Status::Writing || image.isNull())
        return false;
    // Two frames closer than one tick apart would share a time stamp.
    const qint64 ticks = qMax(ticksOf(time - d->sessionStart), d->lastTicks + 1);
    try {
        d->converter.fill(d->frame.get(), image);
        d->frame->pts = ticks;
        ffmpeg::check(avcodec_send_frame(d->encoder.get(), d->frame.get()),
                      QStringLiteral("Cannot encode a frame"));
        d->drainEncoder();
    } catch (const MediaError &error) {
        d->fail(error.description());
        return false;
    }
    d->lastTicks = ticks;
    return true;
}

bool Mp4VideoWriter::finishWriting(std::optional<double> end)
{
    if (d->status != Status::Writing)
        return false;
    try {
        ffmpeg::check(avcodec_send_frame(d->encoder.get(), nullptr),
                      QStringLiteral("Cannot flush the encoder"));
        d->drainEncoder();
        if (d->holding) {
            qint64 duration = d->frameInterval();
            if (end) {
                const qint64 endTicks = av_rescale_q(ticksOf(*end - d->sessionStart),
                                                     encoderTimeBase, d->stream->time_base);
                duration = qMax<qint64>(1, endTicks - d->held->pts);
            }
            d->writeHeld(duration);
        }
        ffmpeg::check(av_write_trailer(d->output.get()), QStringLiteral("Cannot finish the file"));
        ffmpeg::check(avio_closep(&d->output->pb), QStringLiteral("Cannot close the file"));
    } catch (const MediaError &error) {
        d->fail(error.description());
        return false;
    }
    d->status = Status::Completed;
    return true;
}

void Mp4VideoWriter::cancelWriting()
{
    if (d->status != Status::Writing)
        return;
    d->closeFile();
    d->status = Status::Cancelled;
}

int Mp4VideoWriter::encodedWidth() const
{
    return d->encoder->width;
}

int Mp4VideoWriter::encodedHeight() const
{
    return d->encoder->height;
}

void Mp4VideoWriter::Private::fail(const QString &text)
{
    status = Status::Failed;
    error = text;
    closeFile();
}

void Mp4VideoWriter::Private::closeFile()
{
    if (output && output->pb)
        avio_closep(&output->pb);
}

void Mp4VideoWriter::Private::drainEncoder()
{
    for (;;) {
        const int result = avcodec_receive_packet(encoder.get(), packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return;
        ffmpeg::check(result, QStringLiteral("Cannot encode a frame"));
        packet->stream_index = stream->index;
        av_packet_rescale_ts(packet.get(), encoderTimeBase, stream->time_base);
        if (holding)
            writeHeld(qMax<qint64>(1, packet->dts - held->dts));
        av_packet_move_ref(held.get(), packet.get());
        holding = true;
    }
}

void Mp4VideoWriter::Private::writeHeld(qint64 duration)
{
    held->duration = duration;
    const int result = av_write_frame(output.get(), held.get());
    av_packet_unref(held.get());
    holding = false;
    ffmpeg::check(result, QStringLiteral("Cannot write a frame"));
}

qint64 Mp4VideoWriter::Private::frameInterval() const
{
    return qMax<qint64>(1, av_rescale_q(1, {1, qMax(1, settings.fps)}, stream->time_base));
}

} // namespace tollix::platform
