#pragma once

#include "platform/media/ClipPiece.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tollix::platform {

// Makes MP4 files out of others without re-encoding: the compressed frames
// are copied. On failure these throw MediaError and leave no output file.
class StreamCopy
{
public:
    // Whether the videos of these files can share one stream: same codec,
    // size and codec configuration.
    static bool canConcatenate(const QStringList &paths);
    // Writes the videos of pieces, each placed at its insertAt, into output.
    // fastStart puts the file's index at its front.
    static void concatenate(const QList<ClipPiece> &pieces, const QString &output, bool fastStart);
    // Writes the part of source's video from start to end (seconds) into
    // output. Copying begins at the key frame before start; an edit list
    // makes start the output's time 0.
    static void trim(const QString &source, double start, double end, const QString &output);
};

} // namespace tollix::platform
