#pragma once

#include "capture/AvailableContent.h"
#include "capture/ExportedClip.h"
#include "capture/ScreenRecorder.h"
#include "capture/SegmentStore.h"
#include "capture/WindowPickController.h"
#include "input/InputEventMonitor.h"
#include "model/CaptureSource.h"
#include "model/InputEvent.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

// One rolling screen recording, as the model drives it. Lives on the main
// thread.
class RecordingEngine
{
public:
    // Told on the main thread when the stream ended by itself, with the
    // reason when one is known.
    using StreamStoppedHandler = std::function<void(const std::optional<QString> &reason)>;
    // Told on the main thread when segments stop reaching the disk (with
    // why) and when they do again (none).
    using WriteHealthHandler = std::function<void(const std::optional<QString> &failure)>;

    virtual ~RecordingEngine() = default;

    // Starts recording source as content shows it. Throws RecorderError (or
    // another std::exception); a failed start leaves nothing running.
    virtual void start(const AvailableContent &content, const CaptureSource &source,
                       bool excludeSelf) = 0;
    // Where the desktop shares its screen through a dialog of its own (see
    // CaptureEngines::desktopChoosesSource): the token that restores the
    // last share without asking, and what keeps the token of this share.
    // Set before start().
    virtual void setScreenShareToken(const QString &token,
                                     std::function<void(const QString &token)> keep)
    {
        Q_UNUSED(token);
        Q_UNUSED(keep);
    }
    // Returns at once; finishes when the stream has ended and the open
    // segment is filed in the store.
    virtual QFuture<void> stop() = 0;
    virtual bool isRunning() const = 0;
    // The finished segments, shared with the capture saves.
    virtual std::shared_ptr<SegmentStore> segments() const = 0;
    // Finishes when the open segment is filed in the store.
    virtual QFuture<void> finalizeCurrentSegment() = 0;
    virtual void setStreamStoppedHandler(StreamStoppedHandler handler) = 0;
    virtual void setWriteHealthHandler(WriteHealthHandler handler) = 0;
    // Holds the picture still (the recording keeps writing its last frame)
    // or lets it move again.
    virtual void setFrozen(bool frozen) = 0;
    // A still picture of what is recorded; a null image when none could be
    // taken.
    virtual QFuture<QImage> snapshot() = 0;
};

// What the model records with: the screen's content, recorders and the
// clip cutter.
class CaptureEngines
{
public:
    virtual ~CaptureEngines() = default;

    // Reads what can be recorded. Throws on failure.
    virtual AvailableContent loadContent() = 0;
    // The desktop asks the user what to share when a recording starts (a
    // Wayland session's screen cast portal), whatever source is passed.
    virtual bool desktopChoosesSource() const { return false; }
    virtual std::shared_ptr<RecordingEngine>
    makeRecorder(const QString &bufferDirectory, const ScreenRecorder::Options &options) = 0;
    // Joins segments into a clip at output (ExportedClip::exportClip).
    virtual QFuture<ExportedClip> exportClip(const QList<SegmentInfo> &segments,
                                             const QString &output) = 0;
    // The finished segments an earlier run left in bufferDirectory, oldest
    // first, their times in seconds since the epoch (LeftoverSegments).
    virtual QFuture<QList<SegmentInfo>> leftoverSegments(const QString &bufferDirectory) = 0;
    // Writes a JPEG still of the clip at clipTime, at most 640 pixels a side,
    // to output; finishes with whether it was written.
    virtual QFuture<bool> writeThumbnail(const QString &clip, double clipTime,
                                         const QString &output) = 0;
    // Where source lies on the screen now; none when it is gone (a window
    // that closed).
    virtual std::optional<QRect> frameRect(const AvailableContent &content,
                                           const CaptureSource &source) = 0;
    // Lets the user point at what to record. The completion is called once,
    // on the main thread, with what was picked or none.
    virtual void pickTarget(WindowPickController::Completion completion) = 0;
};

// The input-event log of the running recording.
class InputLog
{
public:
    using RetentionFloor = std::function<std::optional<double>()>;
    // Where the recorded source lies on the screen now, for pointer
    // positions relative to it.
    using FrameRect = std::function<std::optional<QRectF>()>;

    virtual ~InputLog() = default;

    // Keeps the events in a journal file at path (EventJournal) from now
    // on, so that an abrupt end leaves them behind; an empty path stops it.
    virtual void setJournalPath(const QString &path) { Q_UNUSED(path); }
    // retentionFloor and frameRect are asked on the monitor's own thread.
    virtual void start(const InputEventMonitor::Options &options, RetentionFloor retentionFloor,
                       FrameRect frameRect) = 0;
    // Nothing when not running; the events stay unless clearEvents.
    virtual void stop(bool clearEvents) = 0;
    virtual void clearEvents() = 0;
    virtual bool tapInstalled() const = 0;
    // While paused, no input is logged.
    virtual void setPaused(bool paused) = 0;
    virtual void recordBugMark(double hostTime) = 0;
    // Adds an event that arrives from elsewhere, such as a spoken utterance.
    virtual void append(const InputEvent &event) = 0;
    // Changes the newest event with id (EventRing::edit); false when no
    // event has it any more.
    virtual bool edit(const QUuid &id, const std::function<void(InputEvent &)> &change) = 0;
    // The events from start to end, in time order.
    virtual QList<InputEvent> eventsBetween(double start, double end) const = 0;
};

} // namespace tollix
