#pragma once

#include "input/leader/LeaderKeyDetection.h"

namespace tollix::test {

// A tool's detection with the file it read and the key it found; null for
// either leaves it missing.
inline LeaderKeyDetection leaderDetection(LeaderKeySource source, const char *path, const char *key)
{
    LeaderKeyDetection detection;
    detection.source = source;
    if (path)
        detection.foundPath = QString::fromUtf8(path);
    if (key)
        detection.key = QString::fromUtf8(key);
    return detection;
}

} // namespace tollix::test
