#include "platform/media/VideoDecoder.h"

namespace tollix::platform::ffmpeg {

VideoDecoder::VideoDecoder(const QString &path) : m_input(openInput(path))
{
    m_streamIndex = findVideoStream(m_input.get());
    if (m_streamIndex < 0)
        throw MediaError(QStringLiteral("%1 has no video").arg(path));
    const AVCodecParameters *parameters = stream()->codecpar;
    const AVCodec *codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        throw MediaError(QStringLiteral("No decoder for the video of %1").arg(path));
    m_codec.reset(avcodec_alloc_context3(codec));
    if (!m_codec)
        throw MediaError(QStringLiteral("Out of memory for the video decoder"));
    check(avcodec_parameters_to_context(m_codec.get(), parameters),
          QStringLiteral("Cannot read the video parameters of %1").arg(path));
    m_codec->pkt_timebase = stream()->time_base;
    check(avcodec_open2(m_codec.get(), codec, nullptr),
          QStringLiteral("Cannot open the video decoder for %1").arg(path));
    m_packet = allocatePacket();
    m_frame = allocateFrame();
}

void VideoDecoder::seek(double seconds)
{
    const qint64 target =
        streamStart() + av_rescale_q(qint64(std::max(0.0, seconds) * AV_TIME_BASE), AV_TIME_BASE_Q,
                                     stream()->time_base);
    // A failed seek leaves the reading where it was, which is still correct,
    // only slower.
    if (av_seek_frame(m_input.get(), m_streamIndex, target, AVSEEK_FLAG_BACKWARD) >= 0) {
        avcodec_flush_buffers(m_codec.get());
        m_inputEnded = false;
        m_finished = false;
    }
}

AVFrame *VideoDecoder::next()
{
    while (!m_finished) {
        const int received = avcodec_receive_frame(m_codec.get(), m_frame.get());
        if (received == 0)
            return m_frame.get();
        if (received == AVERROR_EOF) {
            m_finished = true;
            break;
        }
        if (received != AVERROR(EAGAIN))
            check(received, QStringLiteral("Cannot decode the video"));

        if (m_inputEnded) {
            m_finished = true;
            break;
        }
        const int read = av_read_frame(m_input.get(), m_packet.get());
        if (read == AVERROR_EOF) {
            m_inputEnded = true;
            avcodec_send_packet(m_codec.get(), nullptr);
            continue;
        }
        check(read, QStringLiteral("Cannot read the video"));
        if (m_packet->stream_index == m_streamIndex) {
            const int sent = avcodec_send_packet(m_codec.get(), m_packet.get());
            // A damaged packet costs its frame, not the rest of the file.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                check(sent, QStringLiteral("Cannot decode the video"));
        }
        av_packet_unref(m_packet.get());
    }
    return nullptr;
}

double VideoDecoder::secondsOf(const AVFrame *frame) const
{
    const qint64 timestamp =
        frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    if (timestamp == AV_NOPTS_VALUE)
        return 0;
    return double(timestamp - streamStart()) * av_q2d(stream()->time_base);
}

double VideoDecoder::durationOf(const AVFrame *frame) const
{
    return frame->pkt_duration > 0 ? double(frame->pkt_duration) * av_q2d(stream()->time_base)
                                   : 0.0;
}

qint64 VideoDecoder::streamStart() const
{
    return stream()->start_time != AV_NOPTS_VALUE ? stream()->start_time : 0;
}

} // namespace tollix::platform::ffmpeg
