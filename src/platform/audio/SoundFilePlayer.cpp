#include "platform/audio/SoundFilePlayer.h"

#include "platform/log/Logger.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/queue/OwnThreads.h"

extern "C" {
#include <libswresample/swresample.h>
}

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tollix::platform {

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("com.tollix.app"), QStringLiteral("audio"));
    return logger;
}

struct ResamplerDeleter
{
    void operator()(SwrContext *context) const { swr_free(&context); }
};
using Resampler = std::unique_ptr<SwrContext, ResamplerDeleter>;

struct OutputDeleter
{
    void operator()(pa_simple *output) const { pa_simple_free(output); }
};
using Output = std::unique_ptr<pa_simple, OutputDeleter>;

// About a fifth of a second is queued on the server: a stop is heard at
// once, and what is queued is thrown away with it.
constexpr double queuedSeconds = 0.2;

// One file played from an offset; every step may throw MediaError.
class Playback
{
public:
    Playback(const QString &path, double offsetSeconds, std::stop_token stop)
        : m_stop(std::move(stop)), m_input(ffmpeg::openInput(path))
    {
        m_streamIndex = ffmpeg::check(
            av_find_best_stream(m_input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0),
            QStringLiteral("No sound in the file"));
        AVStream *stream = m_input->streams[m_streamIndex];
        const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec)
            throw MediaError(QStringLiteral("No decoder for the file's sound"));
        m_decoder.reset(avcodec_alloc_context3(codec));
        ffmpeg::check(avcodec_parameters_to_context(m_decoder.get(), stream->codecpar),
                      QStringLiteral("Cannot read the sound's parameters"));
        ffmpeg::check(avcodec_open2(m_decoder.get(), codec, nullptr),
                      QStringLiteral("Cannot open the sound's decoder"));
        m_timeBase = av_q2d(stream->time_base);
        m_offset = std::max(0.0, offsetSeconds);
        if (m_offset > 0)
            av_seek_frame(m_input.get(), m_streamIndex, int64_t(m_offset / m_timeBase),
                          AVSEEK_FLAG_BACKWARD);
        openResampler();
        openOutput();
    }

    void play()
    {
        ffmpeg::Packet packet = ffmpeg::allocatePacket();
        ffmpeg::Frame frame = ffmpeg::allocateFrame();
        while (!m_stop.stop_requested() && av_read_frame(m_input.get(), packet.get()) >= 0) {
            if (packet->stream_index == m_streamIndex)
                decode(packet.get(), frame.get());
            av_packet_unref(packet.get());
        }
        if (!m_stop.stop_requested())
            decode(nullptr, frame.get());
        int error = 0;
        if (m_stop.stop_requested())
            pa_simple_flush(m_output.get(), &error);
        else
            pa_simple_drain(m_output.get(), &error);
    }

private:
    void openResampler()
    {
        m_channels = std::clamp(m_decoder->ch_layout.nb_channels, 1, 2);
        m_rate = m_decoder->sample_rate;
        if (m_rate <= 0)
            throw MediaError(QStringLiteral("The sound has no sample rate"));
        AVChannelLayout layout;
        av_channel_layout_default(&layout, m_channels);
        SwrContext *context = nullptr;
        ffmpeg::check(swr_alloc_set_opts2(&context, &layout, AV_SAMPLE_FMT_S16, m_rate,
                                          &m_decoder->ch_layout, m_decoder->sample_fmt, m_rate, 0,
                                          nullptr),
                      QStringLiteral("Cannot convert the sound"));
        m_resampler.reset(context);
        ffmpeg::check(swr_init(context), QStringLiteral("Cannot convert the sound"));
    }

    void openOutput()
    {
        pa_sample_spec spec;
        spec.format = PA_SAMPLE_S16NE;
        spec.rate = uint32_t(m_rate);
        spec.channels = uint8_t(m_channels);
        pa_buffer_attr attributes;
        attributes.maxlength = uint32_t(-1);
        attributes.tlength = uint32_t(pa_bytes_per_second(&spec) * queuedSeconds);
        attributes.prebuf = uint32_t(-1);
        attributes.minreq = uint32_t(-1);
        attributes.fragsize = uint32_t(-1);
        int error = 0;
        m_output.reset(pa_simple_new(nullptr, "Tollix", PA_STREAM_PLAYBACK, nullptr, "Voice note",
                                     &spec, nullptr, &attributes, &error));
        if (!m_output)
            throw MediaError(QStringLiteral("The sound server cannot play it: ") +
                             QString::fromUtf8(pa_strerror(error)));
    }

    void decode(const AVPacket *packet, AVFrame *frame)
    {
        if (avcodec_send_packet(m_decoder.get(), packet) < 0)
            return;
        while (!m_stop.stop_requested() && avcodec_receive_frame(m_decoder.get(), frame) >= 0) {
            write(frame);
            av_frame_unref(frame);
        }
    }

    // Writes the frame's samples from the offset on; blocks while the
    // server's queue is full.
    void write(const AVFrame *frame)
    {
        std::vector<int16_t> samples(
            size_t(swr_get_out_samples(m_resampler.get(), frame->nb_samples)) * size_t(m_channels));
        auto *out = reinterpret_cast<uint8_t *>(samples.data());
        const int converted =
            swr_convert(m_resampler.get(), &out, int(samples.size()) / m_channels,
                        const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
        if (converted <= 0)
            return;
        int skipped = 0;
        if (frame->pts != AV_NOPTS_VALUE && m_offset > 0) {
            const double start = double(frame->pts) * m_timeBase;
            skipped = std::clamp(int(std::lround((m_offset - start) * m_rate)), 0, converted);
        }
        const size_t bytes = size_t(converted - skipped) * size_t(m_channels) * sizeof(int16_t);
        int error = 0;
        if (bytes > 0 && pa_simple_write(m_output.get(), samples.data() + skipped * m_channels,
                                         bytes, &error) < 0)
            throw MediaError(QStringLiteral("The sound server stopped playing: ") +
                             QString::fromUtf8(pa_strerror(error)));
    }

    std::stop_token m_stop;
    ffmpeg::InputFile m_input;
    int m_streamIndex = -1;
    ffmpeg::CodecContext m_decoder;
    double m_timeBase = 0;
    double m_offset = 0;
    int m_rate = 0;
    int m_channels = 0;
    Resampler m_resampler;
    Output m_output;
};

} // namespace

SoundFilePlayer::SoundFilePlayer(const QString &path, double offsetSeconds)
{
    OwnThreads::start(
        u"com.tollix.sound-file",
        [playing = m_playing, path, offsetSeconds](std::stop_token stop) {
            try {
                Playback(path, offsetSeconds, stop).play();
            } catch (const MediaError &error) {
                log().error("Cannot play %1: %2", path, error.description());
            }
            *playing = false;
        },
        m_stop.get_token());
}

SoundFilePlayer::~SoundFilePlayer()
{
    stop();
}

bool SoundFilePlayer::isPlaying() const
{
    return *m_playing;
}

void SoundFilePlayer::stop()
{
    m_stop.request_stop();
    *m_playing = false;
}

} // namespace tollix::platform
