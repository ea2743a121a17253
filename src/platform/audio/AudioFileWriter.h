#pragma once

#include "platform/audio/AudioBuffer.h"

#include <QString>

#include <memory>

namespace tollix::platform {

// A compressed audio file being written from microphone buffers.
class AudioFileWriter
{
public:
    virtual ~AudioFileWriter() = default;

    // Any thread, one at a time. False when the buffer could not be written;
    // the next buffer is tried as usual.
    virtual bool write(const AudioBuffer &buffer) = 0;
    // Writes what is pending and closes the file; the destructor does it too.
    virtual void close() = 0;
};

// An AAC file in an MPEG-4 container (.m4a) at the given sample rate and
// channel count (at most 2). Throws AudioError when the file cannot be made.
std::unique_ptr<AudioFileWriter> openAacFile(const QString &path, AudioFormat format);

} // namespace tollix::platform
