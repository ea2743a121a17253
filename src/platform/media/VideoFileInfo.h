#pragma once

#include "platform/media/MediaTime.h"

#include <QString>

namespace tollix::platform {

// What a movie file holds, read from its container without decoding.
struct VideoFileInfo
{
    bool hasVideo = false;
    // Duration of the first video stream; zero without one.
    MediaTime duration;
    // Pixel size of the first video stream; 0 when the file does not say.
    int width = 0;
    int height = 0;

    // Throws MediaError when the file cannot be opened or read.
    static VideoFileInfo read(const QString &path);
};

} // namespace tollix::platform
