#pragma once

#include "platform/media/MediaTime.h"

#include <QRectF>
#include <QString>

namespace tollix::platform {

// One movie file placed on the timeline of a clip that is being made.
struct ClipPiece
{
    QString path;
    // Where the file's media time 0 lands in the clip.
    MediaTime insertAt;
    // How much of the file the clip takes, from its start.
    MediaTime duration;
    // Where its frames go in the clip's picture when the clip is re-encoded;
    // an empty rectangle puts them unscaled at the top left.
    QRectF targetRect;
};

} // namespace tollix::platform
