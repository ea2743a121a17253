#pragma once

#include <QtGlobal>

namespace tollix::platform {

// The shape of microphone audio: sample rate 0 means there is no input.
struct AudioFormat
{
    int sampleRate = 0;
    int channels = 0;

    bool operator==(const AudioFormat &) const = default;
};

// A view of interleaved float samples (-1 to 1) from the microphone. Only
// valid during the call that hands it over.
struct AudioBuffer
{
    const float *samples = nullptr;
    qsizetype frames = 0;
    AudioFormat format;
};

} // namespace tollix::platform
