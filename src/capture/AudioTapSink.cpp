#include "capture/AudioTapSink.h"

#include <cmath>

namespace tollix {

AudioTapSink::AudioTapSink(const platform::Clock &clock) : m_clock(clock) {}

void AudioTapSink::reset()
{
    std::lock_guard lock(m_mutex);
    m_request.reset();
    m_file.reset();
    m_startHost.reset();
    m_level = 0;
    m_lastAppendHost.reset();
    m_writeFailed = false;
}

void AudioTapSink::setRequest(std::shared_ptr<platform::SpeechRecognitionTask> request)
{
    std::lock_guard lock(m_mutex);
    m_request = std::move(request);
}

void AudioTapSink::setFile(std::shared_ptr<platform::AudioFileWriter> file)
{
    std::lock_guard lock(m_mutex);
    m_file = std::move(file);
}

std::shared_ptr<platform::AudioFileWriter> AudioTapSink::file() const
{
    std::lock_guard lock(m_mutex);
    return m_file;
}

void AudioTapSink::append(const platform::AudioBuffer &buffer)
{
    std::shared_ptr<platform::SpeechRecognitionTask> request;
    std::shared_ptr<platform::AudioFileWriter> file;
    {
        std::lock_guard lock(m_mutex);
        request = m_request;
        file = m_file;
        const double now = m_clock.hostTime();
        if (file && !m_startHost)
            m_startHost = now;
        m_lastAppendHost = now;
    }
    if (request)
        request->append(buffer);
    if (file && !file->write(buffer)) {
        std::lock_guard lock(m_mutex);
        m_writeFailed = true;
    }

    if (buffer.frames <= 0 || buffer.format.channels < 1 || !buffer.samples)
        return;
    // The meter follows the first channel only.
    float sum = 0;
    for (qsizetype i = 0; i < buffer.frames; ++i) {
        const float sample = buffer.samples[i * buffer.format.channels];
        sum += sample * sample;
    }
    const float rms = std::sqrt(sum / float(buffer.frames));
    std::lock_guard lock(m_mutex);
    m_level = std::max(rms, 0.6f * m_level);
}

float AudioTapSink::level() const
{
    std::lock_guard lock(m_mutex);
    return m_level;
}

std::optional<double> AudioTapSink::startHost() const
{
    std::lock_guard lock(m_mutex);
    return m_startHost;
}

std::optional<double> AudioTapSink::lastAppendHost() const
{
    std::lock_guard lock(m_mutex);
    return m_lastAppendHost;
}

bool AudioTapSink::writeFailed() const
{
    std::lock_guard lock(m_mutex);
    return m_writeFailed;
}

} // namespace tollix
