#include "platform/media/Mp4VideoWriter.h"

#include "platform/media/BandConverter.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/media/PictureRing.h"
#include "platform/media/PixelConverter.h"

#include <pthread.h>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

namespace tollix::platform {

namespace {

// 90 kHz, the customary clock of video streams: fine enough for variable
// frame times, coarse enough for the MP4 track header.
constexpr AVRational encoderTimeBase{1, 90000};

// One picture being encoded, one waiting, one being filled, and the one
// encoded last, kept for repeating it.
constexpr int ringSize = 4;

// Gaps up to this long between frames are filled with repeats; longer ones
// are still footage. A gap where frames gave way to later ones was moving
// footage, though, and is filled up to the longer limit.
constexpr double longestRepeatedGap = 0.25;
constexpr double longestRepeatedGapAfterLoss = 1.0;

// A fragmented file closes a fragment at least this often (and at every key
// frame), so that a crash loses no more.
constexpr qint64 fragmentMicroseconds = 2'000'000;

int evenSide(int side)
{
    return qMax(2, side & ~1);
}

qint64 ticksOf(double seconds)
{
    return std::llround(seconds * encoderTimeBase.den);
}

// Constant quality under a ceiling: the encoder spends what the picture
// needs, and any ten seconds of video stay within the ceiling. The buffer
// lets a key frame or a burst of motion borrow up to two seconds' worth,
// which the rest of the stretch pays back at a rate below the ceiling: a
// key frame of a detailed screen needs more than one second's worth to be
// sharp. A still or slowly changing screen takes a small part of the
// ceiling.
void limitRate(AVCodecContext *encoder, qint64 ceiling, double quality)
{
    encoder->bit_rate = 0;
    av_opt_set_double(encoder->priv_data, "crf", quality, 0);
    const qint64 buffer = qMin<qint64>(2 * ceiling, std::numeric_limits<int>::max());
    encoder->rc_buffer_size = int(buffer);
    encoder->rc_max_rate = ceiling - buffer / 10;
}

// The constant quality (x264's CRF) of recordings and clips, chosen with
// bench/capture --sweep and --quality: the least that keeps still and window
// content at least as close to the screen as ffmpeg's veryfast preset at
// CRF 23, which also holds full motion above 0.97 SSIM under the ceiling.
constexpr double constantQuality = 24;

// Live screen recording, chosen by measuring screen content (bench/capture
// --sweep): the superfast preset's motion search and partitions lift full
// motion's picture under the ceiling well above the fastest preset's, for
// CPU time that the cheaper colour conversion pays; a second reference
// frame makes a changing window smaller. The search's method, range and
// subpixel refinement bought nothing more. Zero latency keeps no frames in
// flight (no look-ahead, no B-frames); slice threads add no delay either,
// and two of them keep up with full-screen motion at 1080p. The transform of
// 8x8 blocks makes the stream High profile and keeps text sharp; arithmetic
// coding makes screen content far smaller for little time. Predicting 8x8
// parts of a block from the previous pictures (the preset searches whole
// 16x16 blocks only) takes a changing window a quarter smaller for a few
// per cent of time; trellis quantisation would take another tenth off
// motion, but for a fifth more time.
void chooseLiveSettings(AVCodecContext *encoder, qint64 ceiling)
{
    av_opt_set(encoder->priv_data, "preset", "superfast", 0);
    av_opt_set(encoder->priv_data, "tune", "zerolatency", 0);
    av_opt_set(encoder->priv_data, "x264-params",
               "8x8dct=1:cabac=1:ref=2:partitions=i8x8,i4x4,p8x8", 0);
    limitRate(encoder, ceiling, constantQuality);
    encoder->thread_count = 2;
}

// Clips are made once and kept: a better picture for the same bytes, under
// the same rule.
void chooseClipSettings(AVCodecContext *encoder, qint64 ceiling)
{
    av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
    // Frames leave the encoder as they come in.
    av_opt_set(encoder->priv_data, "tune", "zerolatency", 0);
    limitRate(encoder, ceiling, constantQuality);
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
    ffmpeg::PictureRing handOver{ringSize};
    ffmpeg::BandConverter bands;
    ffmpeg::PixelConverter scaler;
    // The picture buffer of the previous append.
    qint64 lastImageKey = 0;
    Status status = Status::Unknown;
    QString error;
    double sessionStart = 0;
    // Frame times given to the encoder count from the first file's start and
    // keep rising over the files it writes; a file's own times count from
    // its start, fileOffset ticks later.
    std::optional<double> encoderOrigin;
    qint64 fileOffset = 0;
    qint64 lastTicks = std::numeric_limits<qint64>::min();
    // Frames the encoder took and packets it gave back: equal when it holds
    // nothing, so that a file can end without flushing it.
    qint64 framesSent = 0;
    qint64 packetsReceived = 0;
    // After a flush the encoder takes no more frames.
    bool flushed = false;
    // The time of the frame the encoder took last in this file; none before
    // the first. Touched by the encoding thread while it runs.
    std::optional<qint64> lastSentTicks;
    // The ring's count of frames that gave way, when the encoder last took one.
    qint64 droppedSeen = 0;
    std::atomic<qint64> repeated{0};
    // The next frame the encoder takes starts a new file.
    bool keyFrameDue = false;

    // Shared with the encoding thread.
    mutable std::mutex mutex;
    std::optional<QString> encoderFailure;
    std::thread thread;

    void setUp();
    void createOutput();
    void fail(const QString &text);
    void closeFile();
    bool hasFailed() const;
    void fillSlot(Slot &slot, const QImage &image);
    void startEncoding();
    void stopEncoding(bool dropWaiting);
    void encodeLoop();
    void send(AVFrame *frame);
    void repeatUntil(AVFrame *kept, qint64 ticks);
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

    encoder.reset(avcodec_alloc_context3(codec));
    if (!encoder)
        throw MediaError(QStringLiteral("Out of memory for the video encoder"));
    const int fps = qMax(1, settings.fps);
    encoder->width = evenSide(settings.width);
    encoder->height = evenSide(settings.height);
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = encoderTimeBase;
    encoder->framerate = {fps, 1};
    encoder->gop_size = qMax(1, settings.maxKeyFrameInterval);
    encoder->max_b_frames = 0;
    encoder->color_range = AVCOL_RANGE_MPEG;
    encoder->colorspace = AVCOL_SPC_SMPTE170M;
    encoder->color_primaries = AVCOL_PRI_SMPTE170M;
    encoder->color_trc = AVCOL_TRC_SMPTE170M;
    // MP4 keeps the stream's parameter sets in its header, so every file
    // carries them.
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (settings.speed.value_or(settings.realTime ? VideoEncoderSettings::Speed::Live
                                                  : VideoEncoderSettings::Speed::Clip) ==
        VideoEncoderSettings::Speed::Live)
        chooseLiveSettings(encoder.get(), settings.averageBitrate);
    else
        chooseClipSettings(encoder.get(), settings.averageBitrate);
    av_opt_set(encoder->priv_data, "profile", "high", 0);
    // A reopened writer's first frame must be an IDR frame, not merely an
    // I frame that later frames may look past.
    av_opt_set(encoder->priv_data, "forced-idr", "1", 0);
    ffmpeg::check(avcodec_open2(encoder.get(), codec, nullptr),
                  QStringLiteral("Cannot open the H.264 encoder"));
    createOutput();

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

void Mp4VideoWriter::Private::createOutput()
{
    output = ffmpeg::createMp4Output(path);
    stream = avformat_new_stream(output.get(), nullptr);
    if (!stream)
        throw MediaError(QStringLiteral("Cannot add a video stream"));
    stream->time_base = encoderTimeBase;
    ffmpeg::check(avcodec_parameters_from_context(stream->codecpar, encoder.get()),
                  QStringLiteral("Cannot describe the video stream"));
}

bool Mp4VideoWriter::startWriting(double sessionStart)
{
    if (d->status != Status::Unknown)
        return false;
    try {
        ffmpeg::openOutputFile(d->output.get(), d->path);
        AVDictionary *options = nullptr;
        if (d->settings.fragmented) {
            av_dict_set(&options, "movflags", "+frag_keyframe+empty_moov+default_base_moof", 0);
            av_dict_set_int(&options, "frag_duration", fragmentMicroseconds, 0);
            // A fragment leaves the muxer in one piece; it goes to the disk
            // at once, not when the I/O buffer happens to fill.
            d->output->flush_packets = 1;
        } else if (d->settings.fastStart) {
            av_dict_set(&options, "movflags", "+faststart", 0);
        }
        const int result = avformat_write_header(d->output.get(), &options);
        av_dict_free(&options);
        ffmpeg::check(result, QStringLiteral("Cannot write the file header"));
    } catch (const MediaError &error) {
        d->fail(error.description());
        return false;
    }
    d->sessionStart = sessionStart;
    if (!d->encoderOrigin)
        d->encoderOrigin = sessionStart;
    d->fileOffset = ticksOf(sessionStart - *d->encoderOrigin);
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
    return d->handOver.dropped();
}

qint64 Mp4VideoWriter::repeatedFrames() const
{
    return d->repeated;
}

bool Mp4VideoWriter::append(const QImage &image, double time, const QRegion &changed)
{
    if (status() != Status::Writing || image.isNull())
        return false;
    // Two frames closer than one tick apart would share a time stamp.
    const qint64 ticks =
        qMax(ticksOf(time - d->encoderOrigin.value_or(d->sessionStart)), d->lastTicks + 1);
    const bool sameBuffer = image.cacheKey() == d->lastImageKey;
    d->lastImageKey = image.cacheKey();
    for (Private::Slot &slot : d->ring)
        slot.stale = sameBuffer ? slot.stale + changed
                                : QRegion(0, 0, d->encoder->width, d->encoder->height);

    const std::optional<int> free =
        d->settings.realTime ? d->handOver.slotToFill() : d->handOver.slotToFillInTurn();
    if (!free || d->hasFailed())
        return false;
    Private::Slot &slot = d->ring[size_t(*free)];
    try {
        d->fillSlot(slot, image);
    } catch (const MediaError &error) {
        d->fail(error.description());
        return false;
    }
    slot.frame->pts = ticks;
    d->handOver.publish(*free);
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
        d->drainEncoder();
        if (d->packetsReceived < d->framesSent) {
            d->flushed = true;
            ffmpeg::check(avcodec_send_frame(d->encoder.get(), nullptr),
                          QStringLiteral("Cannot flush the encoder"));
            d->drainEncoder();
        }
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

bool Mp4VideoWriter::reopen(const QString &path)
{
    if (d->status != Status::Completed || d->flushed)
        return false;
    d->path = path;
    try {
        d->createOutput();
    } catch (const MediaError &) {
        d->output.reset();
        d->flushed = true;
        return false;
    }
    d->status = Status::Unknown;
    d->error.clear();
    d->handOver.resetDropped();
    d->repeated = 0;
    d->keyFrameDue = true;
    return true;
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

bool Mp4VideoWriter::Private::hasFailed() const
{
    std::lock_guard lock(mutex);
    return encoderFailure.has_value();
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
    handOver.restart();
    lastSentTicks.reset();
    droppedSeen = handOver.dropped();
    thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "tollix-encoder");
        encodeLoop();
    });
}

void Mp4VideoWriter::Private::stopEncoding(bool dropWaiting)
{
    if (!thread.joinable())
        return;
    handOver.stop(dropWaiting);
    thread.join();
}

void Mp4VideoWriter::Private::encodeLoop()
{
    while (const std::optional<int> next = handOver.nextToEncode()) {
        AVFrame *frame = ring[size_t(*next)].frame.get();
        frame->pict_type =
            std::exchange(keyFrameDue, false) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        try {
            if (const std::optional<int> kept = handOver.kept(); kept && settings.fillsShortGaps)
                repeatUntil(ring[size_t(*kept)].frame.get(), frame->pts);
            send(frame);
        } catch (const MediaError &error) {
            {
                std::lock_guard lock(mutex);
                encoderFailure = error.description();
            }
            handOver.abandon();
            handOver.encoded();
            return;
        }
        handOver.encoded();
    }
}

void Mp4VideoWriter::Private::send(AVFrame *frame)
{
    ffmpeg::check(avcodec_send_frame(encoder.get(), frame),
                  QStringLiteral("Cannot encode a frame"));
    ++framesSent;
    lastSentTicks = frame->pts;
    drainEncoder();
}

// A tick the producer left out (it came late, the picture did not change in
// time, or its frame gave way to a newer one) would leave a gap in the file.
// The picture before the gap still shows then, so it is encoded again at the
// missed ticks; the encoder finds it unchanged, which costs little.
void Mp4VideoWriter::Private::repeatUntil(AVFrame *kept, qint64 ticks)
{
    if (!lastSentTicks)
        return;
    const qint64 interval = encoderTimeBase.den / qMax(1, settings.fps);
    const qint64 gap = ticks - *lastSentTicks;
    const qint64 dropped = handOver.dropped();
    const double longest = dropped != std::exchange(droppedSeen, dropped)
                               ? longestRepeatedGapAfterLoss
                               : longestRepeatedGap;
    if (interval < 1 || gap < interval * 3 / 2 || gap > ticksOf(longest))
        return;
    for (qint64 at = *lastSentTicks + interval; at <= ticks - interval / 2; at += interval) {
        kept->pts = at;
        kept->pict_type = AV_PICTURE_TYPE_NONE;
        send(kept);
        ++repeated;
    }
}

void Mp4VideoWriter::Private::drainEncoder()
{
    for (;;) {
        const int result = avcodec_receive_packet(encoder.get(), packet.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return;
        ffmpeg::check(result, QStringLiteral("Cannot encode a frame"));
        ++packetsReceived;
        packet->stream_index = stream->index;
        packet->pts -= fileOffset;
        packet->dts -= fileOffset;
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
