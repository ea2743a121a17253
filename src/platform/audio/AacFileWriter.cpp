#include "platform/audio/AudioError.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/media/FfmpegHandles.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
}

#include <mutex>
#include <vector>

namespace tollix::platform {

namespace {

struct FifoDeleter
{
    void operator()(AVAudioFifo *fifo) const { av_audio_fifo_free(fifo); }
};

// FFmpeg's AAC encoder in an MPEG-4 audio file. Buffers are cut into the
// encoder's frame size through a planar FIFO.
class AacFileWriter final : public AudioFileWriter
{
public:
    AacFileWriter(const QString &path, AudioFormat format) : m_channels(format.channels)
    {
        ffmpeg::quietLibraryLog();
        if (format.sampleRate <= 0 || format.channels < 1 || format.channels > 2)
            throw AudioError(QStringLiteral("Unsupported audio format for %1").arg(path));
        try {
            open(path, format);
        } catch (const MediaError &error) {
            throw AudioError(error.description());
        }
    }

    ~AacFileWriter() override { close(); }

    bool write(const AudioBuffer &buffer) override
    {
        std::lock_guard lock(m_mutex);
        if (!m_output || m_failed)
            return false;
        if (buffer.frames == 0)
            return true;
        if (buffer.format.channels < 1)
            return false;
        for (int c = 0; c < m_channels; ++c) {
            std::vector<float> &plane = m_planes[size_t(c)];
            plane.resize(size_t(buffer.frames));
            const int source = std::min(c, buffer.format.channels - 1);
            for (qsizetype i = 0; i < buffer.frames; ++i)
                plane[size_t(i)] = buffer.samples[i * buffer.format.channels + source];
        }
        void *planes[2] = {m_planes[0].data(), m_planes[size_t(m_channels - 1)].data()};
        if (av_audio_fifo_write(m_fifo.get(), planes, int(buffer.frames)) < buffer.frames)
            return false;
        return drain(false);
    }

    void close() override
    {
        std::lock_guard lock(m_mutex);
        if (!m_output)
            return;
        if (!m_failed && drain(true)) {
            if (av_write_trailer(m_output.get()) < 0)
                m_failed = true;
        }
        m_output.reset();
    }

private:
    void open(const QString &path, AudioFormat format)
    {
        const QByteArray name = path.toUtf8();
        AVFormatContext *raw = nullptr;
        ffmpeg::check(avformat_alloc_output_context2(&raw, nullptr, "ipod", name.constData()),
                      QStringLiteral("Cannot create %1").arg(path));
        ffmpeg::OutputFile output(raw);
        const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec)
            throw AudioError(QStringLiteral("No AAC encoder is available"));
        m_encoder.reset(avcodec_alloc_context3(codec));
        AVCodecContext *encoder = m_encoder.get();
        encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        encoder->sample_rate = format.sampleRate;
        av_channel_layout_default(&encoder->ch_layout, format.channels);
        encoder->bit_rate = 64000LL * format.channels;
        encoder->time_base = {1, format.sampleRate};
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ffmpeg::check(avcodec_open2(encoder, codec, nullptr),
                      QStringLiteral("Cannot open the AAC encoder"));
        AVStream *stream = avformat_new_stream(output.get(), nullptr);
        if (!stream)
            throw AudioError(QStringLiteral("Cannot add an audio stream to %1").arg(path));
        ffmpeg::check(avcodec_parameters_from_context(stream->codecpar, encoder),
                      QStringLiteral("Cannot describe the audio stream"));
        stream->time_base = encoder->time_base;
        ffmpeg::openOutputFile(output.get(), path);
        ffmpeg::check(avformat_write_header(output.get(), nullptr),
                      QStringLiteral("Cannot write the header of %1").arg(path));
        m_stream = stream;
        m_frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
        m_fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, format.channels, m_frameSize * 4));
        m_frame = ffmpeg::allocateFrame();
        m_packet = ffmpeg::allocatePacket();
        m_planes.resize(2);
        m_output = std::move(output);
    }

    // Encodes whole frames from the FIFO; at the end also the rest and the
    // encoder's delayed packets. False after a failure.
    bool drain(bool finish)
    {
        while (av_audio_fifo_size(m_fifo.get()) >= m_frameSize ||
               (finish && av_audio_fifo_size(m_fifo.get()) > 0)) {
            const int count = std::min(av_audio_fifo_size(m_fifo.get()), m_frameSize);
            AVFrame *frame = m_frame.get();
            av_frame_unref(frame);
            frame->nb_samples = count;
            frame->format = AV_SAMPLE_FMT_FLTP;
            frame->sample_rate = m_encoder->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &m_encoder->ch_layout);
            if (av_frame_get_buffer(frame, 0) < 0 ||
                av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void **>(frame->data), count) <
                    count)
                return fail();
            frame->pts = m_nextPts;
            m_nextPts += count;
            if (avcodec_send_frame(m_encoder.get(), frame) < 0 || !writePackets())
                return fail();
        }
        if (finish && (avcodec_send_frame(m_encoder.get(), nullptr) < 0 || !writePackets()))
            return fail();
        return true;
    }

    bool writePackets()
    {
        for (;;) {
            const int status = avcodec_receive_packet(m_encoder.get(), m_packet.get());
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
                return true;
            if (status < 0)
                return false;
            av_packet_rescale_ts(m_packet.get(), m_encoder->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            if (av_interleaved_write_frame(m_output.get(), m_packet.get()) < 0)
                return false;
        }
    }

    bool fail()
    {
        m_failed = true;
        return false;
    }

    std::mutex m_mutex;
    int m_channels = 1;
    ffmpeg::OutputFile m_output;
    ffmpeg::CodecContext m_encoder;
    AVStream *m_stream = nullptr;
    std::unique_ptr<AVAudioFifo, FifoDeleter> m_fifo;
    ffmpeg::Frame m_frame;
    ffmpeg::Packet m_packet;
    std::vector<std::vector<float>> m_planes;
    int m_frameSize = 1024;
    int64_t m_nextPts = 0;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<AudioFileWriter> openAacFile(const QString &path, AudioFormat format)
{
    return std::make_unique<AacFileWriter>(path, format);
}

} // namespace tollix::platform
