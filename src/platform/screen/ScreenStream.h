#pragma once

#include "platform/screen/ContentFilter.h"
#include "platform/screen/StreamConfiguration.h"

#include <QImage>
#include <QRegion>
#include <QString>

#include <functional>
#include <memory>

namespace tollix::platform {

class SerialQueue;

// A live picture of a content filter: frames of the configured size, at most
// the configured number a second, and only when the picture changed (the
// screen's contents, the recorded window's size or position, or the
// pointer). Everything runs on the given queue over an X connection of the
// stream's own: the handlers are called there too.
//
// The stream stops by itself when the recorded window is destroyed, the
// recorded monitor disappears or the connection to the X server breaks; it
// then releases its X resources and tells the stop handler why.
class ScreenStream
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
    using StopHandler = std::function<void(const QString &reason)>;

    ScreenStream(SerialQueue &queue, const ContentFilter &filter,
                 const StreamConfiguration &configuration);
    // Stops the stream when it still runs.
    ~ScreenStream();

    ScreenStream(const ScreenStream &) = delete;
    ScreenStream &operator=(const ScreenStream &) = delete;

    // Set both before start().
    void setFrameHandler(FrameHandler handler);
    void setStopHandler(StopHandler handler);

    // Connects and sets up on the queue, then returns; the first frame
    // follows on the queue. Throws ScreenError, having released whatever it
    // had set up.
    void start();
    // Ends frame delivery and releases the X resources; when it returns, no
    // handler runs any more. Nothing happens when the stream is not running.
    void stop();
    bool isRunning() const;
    // Frames read after this call follow the new configuration.
    void updateConfiguration(const StreamConfiguration &configuration);

    // The filter's picture now at full size, without the pointer. Opens a
    // connection of its own on the calling thread. Throws ScreenError.
    static QImage captureStill(const ContentFilter &filter);

private:
    struct State;

    SerialQueue &m_queue;
    std::shared_ptr<State> m_state;
};

} // namespace tollix::platform
