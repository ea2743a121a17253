#pragma once

// Internal to the video layer: decodes the first video stream of a file in
// presentation order.

#include "platform/media/FfmpegHandles.h"

namespace tollix::platform::ffmpeg {

class VideoDecoder
{
public:
    // Throws MediaError when the file cannot be opened or has no decodable
    // video stream.
    explicit VideoDecoder(const QString &path);

    AVStream *stream() const { return m_input->streams[m_streamIndex]; }
    int width() const { return m_codec->width; }
    int height() const { return m_codec->height; }

    // Moves to the key frame at or before seconds; the next frames start there.
    void seek(double seconds);
    // The next frame, or nullptr after the last. The frame belongs to the
    // decoder and stays valid until the next call. Throws MediaError when the
    // file cannot be read.
    AVFrame *next();

    // Time of frame in seconds from the start of the stream.
    double secondsOf(const AVFrame *frame) const;
    // How long frame is shown, in seconds; 0 when the file does not say.
    double durationOf(const AVFrame *frame) const;

private:
    qint64 streamStart() const;

    InputFile m_input;
    int m_streamIndex = -1;
    CodecContext m_codec;
    Packet m_packet;
    Frame m_frame;
    bool m_inputEnded = false;
    bool m_finished = false;
};

} // namespace tollix::platform::ffmpeg
