#pragma once

#include "platform/media/ClipPiece.h"
#include "platform/media/VideoFileWriter.h"

#include <QList>
#include <QString>

namespace tollix::platform {

// Makes a clip by decoding its pieces and encoding them again into one
// picture: each piece's frames are drawn into its target rectangle on black,
// and the clip is sampled at a constant frame rate.
class ClipComposer
{
public:
    // settings give the clip's picture size, frame rate and bit rate. The
    // clip lasts totalDuration. Throws MediaError and leaves no output file
    // on failure.
    static void compose(const QList<ClipPiece> &pieces, const VideoEncoderSettings &settings,
                        MediaTime totalDuration, const QString &output);
};

} // namespace tollix::platform
