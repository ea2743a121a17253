#include "platform/media/Mp4VideoWriter.h"

#include "platform/media/BandConverter.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/media/PixelConverter.h"

#include <pthread.h>

#include <array>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace tollix::platform {

namespace {

// 90 kHz, the customary clock of video streams: fine enough for variable
// frame times, coarse enough for the MP4 track header.
constexpr AVRational encoderTimeBase{1, 90000};

// One picture being encoded, one waiting, one being filled.
constexpr int ringSize = 3;

int evenSide(int side)
{
    return qMax(2, side & ~1);
}

qint64 ticksOf(double seconds)
{
    return std::llround(seconds * encoderTimeBase.den);
}

// Live screen recording: the cheapest settings that still give a High
// profile stream at the asked bit rate, chosen by measuring screen content
// (bench/capture). The transform of 8x8 blocks is what makes the stream High
// profile; it also keeps text sharp. Slice threads add no delay and no
// frames in flight; two of them keep up with full-screen motion at 1080p.
void chooseLiveSettings(AVCodecContext *encoder)
{
    av_opt_set(encoder->priv_data, "preset", "ultrafast", 0);
    av_opt_set(encoder->priv_data, "tune", "zerolatency", 0);
    av_opt_set(encoder->priv_data, "x264-params", "8x8dct=1", 0);
    encoder->thread_count = 2;
}

// Clips are made once and kept: a better picture for the same bit rate.
void chooseClipSettings(AVCodecContext *encoder)
{
    av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
    // Frames leave the encoder as they come in.
    av_opt_set(encoder->priv_data, "tune", "zerolatency", 0);
}

} // namespace

struct Mp4VideoWriter::Private
{
    struct Slot
    {
        ffmpeg::Frame frame;
        // Where the picture differs from the newest appended image.
        QRegion stale;
    };

    QString path;
    VideoEncoderSettings settings;
    ffmpeg::OutputFile output;
    ffmpeg::CodecContext encoder;
    AVStream *stream = nullptr;
    ffmpeg::Packet packet;
    // The newest encoded packet waits here until the next one tells how
    // long it lasts (or finishing does).
    ffmpeg::Packet held;
    bool holding = false;
    std::array<Slot, ringSize> ring;
    ffmpeg::BandConverter bands;
    ffmpeg::PixelConverter scaler;
    // The picture buffer of the previous append.
    qint64 lastImageKey = 0;
    Status status = Status::Unknown;
    QString error;
    double sessionStart = 0;
    qint64 lastTicks = std::numeric_limits<qint64>::min();

    // Shared with the encoding thread.
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = -1;
    int encoding = -1;
    bool stopping = false;
    std::optional<QString> encoderFailure;
    qint64 replaced = 0;
    std::thread thread;

    void setUp();
    void fail(const QString &text);
    void closeFile();
    int freeSlot() const;
    void fillSlot(Slot &slot, const QImage &image);
    void startEncoding();
    void stopEncoding(bool dropWaiting);
    void encodeLoop();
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
    if (settings.realTime)
        chooseLiveSettings(encoder.get());
    else
        chooseClipSettings(encoder.get());
    av_opt_set(encoder->priv_data, "profile", "high", 0);
    ffmpeg::check(avcodec_open2(encoder.get(), codec, nullptr),
                  QStringLiteral("Cannot open the H.264 encoder"));

    stream = avformat_new_stream(output.get(), nullptr);
    if (!stream)
        throw MediaError(QStringLiteral("Cannot add a video stream"));
    stream->time_base = encoderTimeBase;
    ffmpeg::check(avcodec_parameters_from_context(stream->codecpar, encoder.get()),
                  QStringLiteral("Cannot describe the video stream"));

    for (Slot &slot : ring) {
        slot.frame = ffmpeg::allocateFrame();
        slot.frame->format = encoder->pix_fmt;
        slot.frame->width = encoder->width;
        slot.frame->height = encoder->height;
        ffmpeg::check(av_frame_get_buffer(slot.frame.get(), 0),
                      QStringLiteral("Out of memory for a video frame"));
        slot.stale = QRegion(0, 0, encoder->width, encoder->height);
    }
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
    d->startEncoding();
    return true;
}

VideoFileWriter::Status Mp4VideoWriter::status() const
{
    if (d->status == Status::Writing) {
        std::lock_guard lock(d->mutex);
        if (d->encoderFailure)
            return Status::Failed;
    }
    return d->status;
}

QString Mp4VideoWriter::errorText() const
{
    std::lock_guard lock(d->mutex);
    return d->encoderFailure && d->error.isEmpty() ? *d->encoderFailure : d->error;
}

bool Mp4VideoWriter::isReadyForMoreMediaData() const
{
    return status() == Status::Writing;
}

qint64 Mp4VideoWriter::replacedFrames() const
{
    std::lock_guard lock(d->mutex);
    return d->replaced;
}

bool Mp4VideoWriter::append(const QImage &image, double time, const QRegion &changed)
{
    if (status() != Status::Writing || image.isNull())
        return false;
    // Two frames closer than one tick apart would share a time stamp.
    const qint64 ticks = qMax(ticksOf(time - d->sessionStart), d->lastTicks + 1);
    const bool sameBuffer = image.cacheKey() == d->lastImageKey;
    d->lastImageKey = image.cacheKey();
    for (Private::Slot &slot : d->ring)
        slot.stale = sameBuffer ? slot.stale + changed
                                : QRegion(0, 0, d->encoder->width, d->encoder->height);

    std::unique_lock lock(d->mutex);
    if (!d->settings.realTime)
        d->changed.wait(lock, [this] { return d->waiting < 0 || d->encoderFailure; });
    if (d->encoderFailure)
        return false;
    Private::Slot &slot = d->ring[size_t(d->freeSlot())];
    lock.unlock();
    try {
        d->fillSlot(slot, image);
    } catch (const MediaError &error) {
        d->fail(error.description());
        return false;
    }
    slot.frame->pts = ticks;
    lock.lock();
    if (d->waiting >= 0)
        ++d->replaced;
    d->waiting = int(&slot - d->ring.data());
    lock.unlock();
    d->changed.notify_all();
    d->lastTicks = ticks;
    return true;
}

bool Mp4VideoWriter::finishWriting(std::optional<double> end)
{
    if (d->status != Status::Writing)
        return false;
    d->stopEncoding(false);
    try {
        if (d->encoderFailure)
            throw MediaError(*d->encoderFailure);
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
    d->stopEncoding(true);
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
    stopEncoding(true);
    status = Status::Failed;
    error = text;
    closeFile();
}

void Mp4VideoWriter::Private::closeFile()
{
    if (output && output->pb)
        avio_closep(&output->pb);
}

int Mp4VideoWriter::Private::freeSlot() const
{
    for (int index = 0; index < ringSize; ++index) {
        if (index != waiting && index != encoding)
            return index;
    }
    // One slot more than the encoder and the waiting frame hold.
    Q_UNREACHABLE();
}

void Mp4VideoWriter::Private::fillSlot(Slot &slot, const QImage &image)
{
    AVFrame *frame = slot.frame.get();
    ffmpeg::check(av_frame_make_writable(frame), QStringLiteral("Cannot prepare a video frame"));
    if (slot.stale.isEmpty())
        return;
    if (ffmpeg::BandConverter::fits(image, frame))
        bands.convert(image, slot.stale, frame);
    else
        scaler.fill(frame, image);
    slot.stale = QRegion();
}

void Mp4VideoWriter::Private::startEncoding()
{
    stopping = false;
    thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "tollix-encoder");
        encodeLoop();
    });
}

void Mp4VideoWriter::Private::stopEncoding(bool dropWaiting)
{
    if (!thread.joinable())
        return;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        if (dropWaiting)
            waiting = -1;
    }
    changed.notify_all();
    thread.join();
}

void Mp4VideoWriter::Private::encodeLoop()
{
    for (;;) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return waiting >= 0 || stopping; });
        if (waiting < 0)
            return;
        encoding = std::exchange(waiting, -1);
        Slot &slot = ring[size_t(encoding)];
        lock.unlock();
        changed.notify_all();
        std::optional<QString> failure;
        try {
            ffmpeg::check(avcodec_send_frame(encoder.get(), slot.frame.get()),
                          QStringLiteral("Cannot encode a frame"));
            drainEncoder();
        } catch (const MediaError &error) {
            failure = error.description();
        }
        lock.lock();
        encoding = -1;
        if (failure) {
            encoderFailure = failure;
            waiting = -1;
        }
        lock.unlock();
        changed.notify_all();
        if (failure)
            return;
    }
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
