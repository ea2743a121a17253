#pragma once

#include <QSize>
#include <QString>

#include <memory>

namespace tollix::test {

// Reads the frames of a screen cast's PipeWire stream on a PipeWire thread
// of its own, in shared memory (BGRx, BGRA, RGBx or RGBA), and counts those
// that show tollix_test_wayland_pattern's colour bars.
class CastFrameReader
{
public:
    // Connects over a copy of pipeWireFd to the node; throws
    // std::runtime_error when PipeWire refuses.
    CastFrameReader(int pipeWireFd, unsigned nodeId);
    ~CastFrameReader();
    CastFrameReader(const CastFrameReader &) = delete;
    CastFrameReader &operator=(const CastFrameReader &) = delete;

    // Frames with pixels in them, and those of them that show the pattern.
    int frames() const;
    int patternFrames() const;
    // Whether the node sends; false again once it went away.
    bool isStreaming() const;
    // The negotiated size, empty until the stream has a format.
    QSize frameSize() const;
    // The stream's state and its error, if any, for failure messages.
    QString describe() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tollix::test
