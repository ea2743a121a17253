#pragma once

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/clock/Clock.h"
#include "platform/speech/SpeechRecognizer.h"

#include <memory>
#include <mutex>
#include <optional>

namespace tollix {

// Where a microphone tap delivers its buffers: to the current recognition
// task and the current audio file, with the host times of the first written
// and the latest buffer and a decaying level for a meter. The owner sets and
// clears the task and file on the main thread; append runs on the tap's
// thread. The lock is held only while fields are copied or replaced.
class AudioTapSink
{
public:
    explicit AudioTapSink(const platform::Clock &clock = platform::Clock::system());

    // Drops the task and file and forgets the times, the level and any
    // write failure.
    void reset();

    void setRequest(std::shared_ptr<platform::SpeechRecognitionTask> request);
    void setFile(std::shared_ptr<platform::AudioFileWriter> file);
    std::shared_ptr<platform::AudioFileWriter> file() const;

    void append(const platform::AudioBuffer &buffer);

    float level() const;
    std::optional<double> startHost() const;
    std::optional<double> lastAppendHost() const;
    // Whether a write to the file failed since the last reset; owners log
    // it once.
    bool writeFailed() const;

private:
    const platform::Clock &m_clock;
    mutable std::mutex m_mutex;
    std::shared_ptr<platform::SpeechRecognitionTask> m_request;
    std::shared_ptr<platform::AudioFileWriter> m_file;
    std::optional<double> m_startHost;
    float m_level = 0;
    std::optional<double> m_lastAppendHost;
    bool m_writeFailed = false;
};

} // namespace tollix
