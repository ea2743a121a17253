#pragma once

#include "platform/screen/StreamConfiguration.h"

#include <QImage>
#include <QRegion>
#include <QString>

#include <functional>

namespace tollix::platform {

// A live picture that a recorder writes: frames of the configured size, at
// most the configured number a second, and only when the picture changed.
// The handlers run on the stream's queue. The X server's picture and a
// desktop's screen share both come this way.
class FrameStream
{
public:
    // The frame is Format_RGB32 of the configured output size, or one pixel
    // wider or higher where the content has an odd side (the fourth byte
    // undefined); the time is host-clock seconds of the tick of the frame
    // grid (the configured rate) at or before the moment it was read.
    // Frames share one buffer that the stream rewrites in place, so a frame
    // shows the newest picture, and changed says what differs from the frame
    // before (see VideoFileWriter::append). Keep a copy() to keep a picture.
    using FrameHandler =
        std::function<void(const QImage &frame, const QRegion &changed, double hostTime)>;
    // Told once, on the queue, when the stream ended by itself.
    using StopHandler = std::function<void(const QString &reason)>;

    virtual ~FrameStream() = default;

    // Set both before start().
    virtual void setFrameHandler(FrameHandler handler) = 0;
    virtual void setStopHandler(StopHandler handler) = 0;

    // Sets up and returns; the first frame follows on the queue. Throws
    // ScreenError, having released whatever it had set up.
    virtual void start() = 0;
    // Ends frame delivery and releases what the stream holds; when it
    // returns, no handler runs any more. Nothing happens when the stream is
    // not running.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Frames read after this call follow the new configuration.
    virtual void updateConfiguration(const StreamConfiguration &configuration) = 0;
};

} // namespace tollix::platform
