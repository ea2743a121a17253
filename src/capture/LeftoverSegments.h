#pragma once

#include "capture/SegmentInfo.h"

#include <QList>
#include <QString>

namespace tollix {

// The segment files that an earlier run of the recorder left in the buffer
// folder, when it ended before it could cut a marked capture's clip. Their
// host times went with that run; the wall clock stands in for them: a file
// ends when it was last written and begins its duration earlier. Times are
// seconds since the epoch.
namespace LeftoverSegments {

// Oldest first. A segment that was being written when the run ended is
// cut back to its last whole fragment and lasts until its last frame; one
// without a whole fragment, files that are not videos, links and hidden
// files are left out.
QList<SegmentInfo> read(const QString &bufferDirectory);

// The segments a clip marked at markTime takes, chosen as the recorder's
// export chooses them: preRoll seconds of footage before the mark, postRoll
// after it.
QList<SegmentInfo> forMark(const QList<SegmentInfo> &segments, double markTime, double preRoll,
                           double postRoll);

} // namespace LeftoverSegments

} // namespace tollix
