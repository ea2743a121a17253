#pragma once

#include "capture/SegmentInfo.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <mutex>

namespace tollix {

// The finished segments of one recording, oldest first, with the pins that
// keep segments alive while a clip is cut from them. Shared by the recorder
// (which prunes), the segment writer (which adds) and the capture workflow
// (which queries and pins). Every operation may be called from any thread;
// the lock is never held while files are deleted.
class SegmentStore
{
public:
    SegmentStore() = default;
    SegmentStore(const SegmentStore &) = delete;
    SegmentStore &operator=(const SegmentStore &) = delete;

    // Adds a finished segment, keeping the list sorted by start (segments
    // with equal starts stay in the order they were added).
    void add(const SegmentInfo &segment);
    // The segments that overlap the closed range from..to, oldest first.
    QList<SegmentInfo> segments(double from, double to) const;
    // Where the last `seconds` of recorded footage up to `before` begin.
    // Time that no segment covers does not count, so the result may lie
    // further back than before - seconds.
    double recordedStart(double seconds, double before) const;

    // Each listed id gains one pin (an id listed twice gains two).
    void pin(const QList<QUuid> &ids);
    // Each listed id that is pinned loses one pin; other ids are ignored.
    void unpin(const QList<QUuid> &ids);

    // Keeps the newest segments until their lengths add up to keepSeconds
    // (the one that reaches it stays whole) plus every pinned segment; drops
    // the others and deletes their files.
    void prune(double keepSeconds);
    // Forgets every segment and pin; with deleteFiles, deletes the files of
    // the segments that were listed.
    void clear(bool deleteFiles);

private:
    static void deleteFiles(const QList<SegmentInfo> &segments);

    mutable std::mutex m_lock;
    QList<SegmentInfo> m_segments;
    QHash<QUuid, int> m_pins;
};

} // namespace tollix
