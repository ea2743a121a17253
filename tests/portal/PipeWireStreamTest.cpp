// The screen share's stream against a PipeWire source the test drives
// itself: the source's pictures reach the frames in the right channel order
// through changes of size and format, buffers that lie about their picture
// are skipped without reading outside them, and a source that goes away
// ends the stream with the reason a share the desktop ends gives.

#include "platform/pipewire/PipeWireStream.h"
#include "platform/queue/SerialQueue.h"
#include "portal/TestVideoSource.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace tollix {
namespace {

using test::ChunkLie;
using test::TestVideoSource;

// A loaded machine runs several PipeWire sessions at once.
constexpr auto streamLimit = 60s;
constexpr int seedsTold = 8;

// The seed of the picture a frame shows, when every sample of it shows the
// same picture; nothing for a frame that mixes pictures or shows none.
std::optional<int> shownSeed(const QImage &frame)
{
    constexpr int tolerance = 6;
    const auto near = [](int a, int b) { return std::abs(a - b) <= tolerance; };
    for (int seed = 0; seed < seedsTold; ++seed) {
        bool all = true;
        // Four samples in each quadrant, two of them close to its inner
        // edges, where a picture of another size would show.
        for (int row = 0; row < 4 && all; ++row) {
            for (int column = 0; column < 4 && all; ++column) {
                const QRgb pixel = frame.pixel(frame.width() * (2 * column + 1) / 8,
                                               frame.height() * (2 * row + 1) / 8);
                const QRgb wanted =
                    TestVideoSource::quadrantColour(seed, (row / 2) * 2 + column / 2).rgb();
                all = near(qRed(pixel), qRed(wanted)) && near(qGreen(pixel), qGreen(wanted)) &&
                      near(qBlue(pixel), qBlue(wanted));
            }
        }
        if (all)
            return seed;
    }
    return std::nullopt;
}

int connectToPipeWire()
{
    const QByteArray path = qgetenv("XDG_RUNTIME_DIR") + "/pipewire-0";
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    if (socket >= 0 &&
        ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0)
        return socket;
    if (socket >= 0)
        ::close(socket);
    return -1;
}

class PipeWireStreamTest : public ::testing::Test
{
protected:
    struct Seen
    {
        std::optional<int> lastSeed;
        QSize lastSize;
        int frames = 0;
        int mixed = 0;
        unsigned seeds = 0;
        std::optional<QString> stopReason;
    };

    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("TOLLIX_WAYLAND_SESSION_DIR"))
            << "run the test under scripts/with-wayland-session";
        m_source = std::make_unique<TestVideoSource>(QSize(320, 200), false);
        ASSERT_TRUE(test::waitFor([&] { return m_source->nodeId() != 0; }, streamLimit))
            << m_source->describe().toStdString();
    }

    void TearDown() override
    {
        m_stream.reset();
        m_source.reset();
    }

    void startStream(QSize outputSize)
    {
        const int remote = connectToPipeWire();
        ASSERT_GE(remote, 0) << "no PipeWire server in XDG_RUNTIME_DIR";
        m_configuration.outputSize = outputSize;
        m_configuration.framesPerSecond = 30;
        m_configuration.showsCursor = false;
        m_stream = std::make_unique<platform::PipeWireStream>(m_queue, remote, m_source->nodeId(),
                                                              m_configuration);
        ::close(remote);
        m_stream->setFrameHandler([this](const QImage &frame, const QRegion &, double) {
            const std::optional<int> seed = shownSeed(frame);
            const std::lock_guard lock(m_mutex);
            m_seen.frames += 1;
            m_seen.lastSeed = seed;
            m_seen.lastSize = frame.size();
            if (seed)
                m_seen.seeds |= 1u << *seed;
            else
                m_seen.mixed += 1;
        });
        m_stream->setStopHandler([this](const QString &reason) {
            const std::lock_guard lock(m_mutex);
            m_seen.stopReason = reason;
        });
        m_stream->start();
        ASSERT_TRUE(test::waitFor([&] { return m_source->isStreaming(); }, streamLimit))
            << describe();
    }

    void resize(QSize outputSize)
    {
        m_configuration.outputSize = outputSize;
        m_stream->updateConfiguration(m_configuration);
    }

    Seen seen() const
    {
        const std::lock_guard lock(m_mutex);
        return m_seen;
    }

    void forgetSeeds()
    {
        const std::lock_guard lock(m_mutex);
        m_seen.seeds = 0;
    }

    // Sends the picture of seed and waits until a frame of outputSize shows
    // it.
    bool showsAfterSending(int seed, QSize outputSize)
    {
        m_source->send(seed);
        return test::waitFor(
            [&] {
                const Seen now = seen();
                return m_source->pump() && now.lastSeed == seed % seedsTold &&
                       now.lastSize == outputSize;
            },
            streamLimit);
    }

    std::string describe() const
    {
        const Seen now = seen();
        return QStringLiteral("%1; stream: %2 pictures, %3 refused; frames: %4, the last "
                              "%5x%6 showing %7, %8 mixed")
            .arg(m_source->describe())
            .arg(m_stream ? m_stream->receivedPictures() : 0)
            .arg(m_stream ? m_stream->refusedPictures() : 0)
            .arg(now.frames)
            .arg(now.lastSize.width())
            .arg(now.lastSize.height())
            .arg(now.lastSeed ? QString::number(*now.lastSeed) : QStringLiteral("none"))
            .arg(now.mixed)
            .toStdString();
    }

    platform::SerialQueue m_queue{QStringLiteral("test share")};
    platform::StreamConfiguration m_configuration;
    std::unique_ptr<TestVideoSource> m_source;
    std::unique_ptr<platform::PipeWireStream> m_stream;
    mutable std::mutex m_mutex;
    Seen m_seen;
};

TEST_F(PipeWireStreamTest, FollowsTheSourceThroughChangesOfSizeAndFormat)
{
    struct Step
    {
        const char *what;
        QSize size;
        bool redFirst;
        QSize outputSize;
    };
    const Step steps[] = {
        {"the first size, blue first", {320, 200}, false, {320, 200}},
        {"a larger size, scaled to the output", {480, 270}, false, {320, 200}},
        {"red first", {480, 270}, true, {320, 200}},
        {"an output of the source's size", {480, 270}, true, {480, 270}},
        {"a smaller size, scaled up", {320, 200}, true, {480, 270}},
        {"blue first again", {320, 200}, false, {480, 270}},
    };
    ASSERT_NO_FATAL_FAILURE(startStream(steps[0].outputSize));
    int seed = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.size != m_source->negotiatedSize() ||
            step.redFirst != m_source->negotiatedRedFirst()) {
            m_source->offer(step.size, step.redFirst);
            ASSERT_TRUE(test::waitFor(
                [&] {
                    return m_source->negotiatedSize() == step.size &&
                           m_source->negotiatedRedFirst() == step.redFirst &&
                           m_source->isStreaming();
                },
                streamLimit))
                << describe();
        }
        if (step.outputSize != m_configuration.outputSize)
            resize(step.outputSize);
        ASSERT_TRUE(showsAfterSending(++seed, step.outputSize)) << describe();
    }
    EXPECT_EQ(seen().mixed, 0) << describe();
    EXPECT_EQ(m_stream->refusedPictures(), 0u) << describe();
    EXPECT_TRUE(m_stream->isRunning());
}

TEST_F(PipeWireStreamTest, SkipsABufferThatLiesAboutItsPictureAndReadsTheNext)
{
    constexpr int width = 320;
    constexpr int height = 200;
    struct Lie
    {
        const char *what;
        ChunkLie lie;
        // Zero bytes is how a desktop sends the pointer alone: no picture,
        // nothing refused.
        bool refused;
    };
    const Lie lies[] = {
        {"more bytes than the memory holds", {.sizeBeyondMemory = 4096}, true},
        {"fewer bytes than the picture", {.size = width * 4 * height / 2}, true},
        {"a stride narrower than a row", {.stride = width * 4 - 4}, true},
        {"a negative stride", {.stride = -width * 4}, true},
        {"a picture starting past the end", {.offsetBeyondMemory = 64}, true},
        {"zero bytes", {.size = 0}, false},
    };
    ASSERT_NO_FATAL_FAILURE(startStream({width, height}));
    ASSERT_TRUE(showsAfterSending(0, {width, height})) << describe();
    ASSERT_EQ(m_source->bufferMemorySize(), std::uint32_t(width * 4 * height))
        << "the lies are measured against buffers that fit the picture exactly";

    int seed = 0;
    for (const Lie &lie : lies) {
        SCOPED_TRACE(lie.what);
        const quint64 pictures = m_stream->receivedPictures();
        const quint64 refused = m_stream->refusedPictures();
        forgetSeeds();
        const int lying = ++seed;
        m_source->send(lying, lie.lie);
        // Handed over and read before the next picture can replace it.
        ASSERT_TRUE(test::waitFor(
            [&] {
                m_source->pump();
                return m_source->turnsSinceSent() >= 3 &&
                       m_stream->refusedPictures() == refused + (lie.refused ? 1 : 0);
            },
            streamLimit))
            << describe();
        ASSERT_TRUE(showsAfterSending(++seed, {width, height})) << describe();
        EXPECT_EQ(m_stream->receivedPictures(), pictures + 1) << describe();
        EXPECT_EQ(m_stream->refusedPictures(), refused + (lie.refused ? 1 : 0)) << describe();
        EXPECT_FALSE(seen().seeds & (1u << (lying % seedsTold))) << describe();
    }
    EXPECT_EQ(seen().mixed, 0) << describe();
    EXPECT_TRUE(m_stream->isRunning());
}

TEST_F(PipeWireStreamTest, ASourceThatGoesAwayEndsTheStreamAsAnEndedShare)
{
    ASSERT_NO_FATAL_FAILURE(startStream({320, 200}));
    ASSERT_TRUE(showsAfterSending(1, {320, 200})) << describe();

    m_source->goAway();
    ASSERT_TRUE(test::waitFor([&] { return seen().stopReason.has_value(); }, streamLimit))
        << describe();
    EXPECT_EQ(*seen().stopReason, QStringLiteral("The desktop ended the screen share."));
    EXPECT_FALSE(m_stream->isRunning());
}

} // namespace
} // namespace tollix
