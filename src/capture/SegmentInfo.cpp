#include "capture/SegmentInfo.h"

#include "model/Hashing.h"

#include <cstring>

namespace tollix {

namespace {

// The bit pattern of a time, with -0.0 and +0.0 hashing alike as they
// compare alike.
quint64 timeBits(double time)
{
    if (time == 0.0)
        time = 0.0;
    quint64 bits = 0;
    std::memcpy(&bits, &time, sizeof bits);
    return bits;
}

} // namespace

size_t qHash(const SegmentInfo &segment, size_t seed)
{
    return hashFields(seed, segment.id, segment.url, timeBits(segment.startHost),
                      timeBits(segment.endHost), segment.frameCount, segment.width, segment.height);
}

} // namespace tollix
