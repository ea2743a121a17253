#pragma once

#include "platform/screen/FrameStream.h"

#include <memory>

namespace tollix::platform {

class SerialQueue;

// A desktop's screen share as a frame stream: the PipeWire node a screen
// cast portal granted, read over the remote the portal opened for it.
// PipeWire runs its loop on a thread of its own, which copies each new
// picture (and the pointer, when the share sends it as metadata) aside;
// frames are shaped, paced and delivered on the given queue, like the X
// server's stream.
//
// Buffers are taken in shared memory. A size or format change in the middle
// of the share is followed; when the desktop or the user ends the share, the
// stream stops by itself and tells the stop handler why.
class PipeWireStream final : public FrameStream
{
public:
    // Takes remoteFd (the descriptor of the portal's PipeWire remote; a
    // copy the stream owns and closes) and the node to read.
    PipeWireStream(SerialQueue &queue, int remoteFd, quint32 nodeId,
                   const StreamConfiguration &configuration);
    // Stops the stream when it still runs.
    ~PipeWireStream() override;

    PipeWireStream(const PipeWireStream &) = delete;
    PipeWireStream &operator=(const PipeWireStream &) = delete;

    void setFrameHandler(FrameHandler handler) override;
    void setStopHandler(StopHandler handler) override;
    // Connects to the remote and asks for the node; the first frame
    // follows once the desktop sends one.
    void start() override;
    void stop() override;
    bool isRunning() const override;
    void updateConfiguration(const StreamConfiguration &configuration) override;

    // Frames delivered and pictures received since start; read anywhere.
    quint64 deliveredFrames() const;
    quint64 receivedPictures() const;
    // Pictures skipped because their buffer did not hold what it claimed
    // (a chunk outside the memory or smaller than the picture, rows narrower
    // than the picture).
    quint64 refusedPictures() const;

private:
    struct State;

    SerialQueue &m_queue;
    std::shared_ptr<State> m_state;
};

} // namespace tollix::platform
