#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <optional>

namespace tollix::test {

// What a test does to a buffer's chunk before it goes out: the picture is
// written as always, then the chunk tells a lie about it. Unset fields keep
// the true values; fields that depend on the memory's size are given
// relative to it.
struct ChunkLie
{
    // Bytes beyond the memory's size that the chunk claims.
    std::optional<int> sizeBeyondMemory = std::nullopt;
    std::optional<std::uint32_t> size = std::nullopt;
    std::optional<std::int32_t> stride = std::nullopt;
    // Bytes beyond the memory's size at which the chunk says the picture
    // starts.
    std::optional<int> offsetBeyondMemory = std::nullopt;
};

// A PipeWire video source that the test itself drives: a driving output
// stream on the PipeWire server of XDG_RUNTIME_DIR that offers one size in
// one format (BGRx or RGBx) and sends a picture in shared memory only when
// asked. Each picture shows four quadrants in colours chosen by a seed, so a
// reader can tell which picture, which size and which channel order it got.
class TestVideoSource
{
public:
    // Throws std::runtime_error when the server cannot be reached.
    TestVideoSource(QSize size, bool redFirst);
    ~TestVideoSource();
    TestVideoSource(const TestVideoSource &) = delete;
    TestVideoSource &operator=(const TestVideoSource &) = delete;

    // The source's node, or 0 until the server has given it one.
    unsigned nodeId() const;
    // Whether the source is linked to a reader and sends; pictures sent
    // before may land in buffers that the link throws away.
    bool isStreaming() const;
    // The size and channel order agreed with a reader; empty until then.
    QSize negotiatedSize() const;
    bool negotiatedRedFirst() const;
    // Offers another size and channel order from now on: the reader is
    // asked to agree again.
    void offer(QSize size, bool redFirst);

    // Queues a picture of seed in the negotiated size and format, its chunk
    // spoiled as lie says; pump() gets it out. A driving stream hands over
    // only the newest of the buffers queued before a turn of the graph, so
    // a picture that must arrive waits for turns after the one before.
    void send(int seed, const ChunkLie &lie = {});
    // Asks the graph for another turn, which fills buffers with what is
    // queued (once a reader returned them) and hands filled ones over, and
    // returns whether every queued picture was filled. Call it until what
    // the reader sees tells that the last picture arrived.
    bool pump();
    // Turns of the graph since the last queued picture went out; 0 while
    // some wait.
    quint64 turnsSinceSent() const;
    // The memory size of the buffers in use, 0 before any.
    std::uint32_t bufferMemorySize() const;

    // Removes the node, as a desktop does when its share ends.
    void goAway();

    // The colour of a quadrant (0 top left, 1 top right, 2 bottom left,
    // 3 bottom right) of seed's picture.
    static QColor quadrantColour(int seed, int quadrant);

    QString describe() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tollix::test
