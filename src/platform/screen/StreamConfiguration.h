#pragma once

#include <QColor>
#include <QSize>

namespace tollix::platform {

// How a screen stream shapes its frames.
struct StreamConfiguration
{
    // Pixel size of every delivered frame.
    QSize outputSize;
    // At most this many frames a second.
    int framesPerSecond = 10;
    // Draw the pointer into the frames.
    bool showsCursor = true;
    // Keep the content's aspect ratio inside the output, centred on the
    // background colour; otherwise the content fills the output.
    bool scalesToFit = false;
    QColor background = QColor::fromRgbF(0.1f, 0.1f, 0.1f);

    bool operator==(const StreamConfiguration &) const = default;
};

} // namespace tollix::platform
