#pragma once

#include "platform/screen/ContentFilter.h"
#include "platform/screen/FrameStream.h"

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
class ScreenStream final : public FrameStream
{
public:
    ScreenStream(SerialQueue &queue, const ContentFilter &filter,
                 const StreamConfiguration &configuration);
    // Stops the stream when it still runs.
    ~ScreenStream() override;

    ScreenStream(const ScreenStream &) = delete;
    ScreenStream &operator=(const ScreenStream &) = delete;

    void setFrameHandler(FrameHandler handler) override;
    void setStopHandler(StopHandler handler) override;
    // Connects and sets up on the queue.
    void start() override;
    void stop() override;
    bool isRunning() const override;
    void updateConfiguration(const StreamConfiguration &configuration) override;

    // The filter's picture now at full size, without the pointer. Opens a
    // connection of its own on the calling thread. Throws ScreenError.
    static QImage captureStill(const ContentFilter &filter);

private:
    struct State;

    SerialQueue &m_queue;
    std::shared_ptr<State> m_state;
};

} // namespace tollix::platform
