// PipeWire comes before Qt, whose keywords its headers do not expect.
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>

#include "portal/TestVideoSource.h"

#include <array>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace tollix::test {

namespace {

// Colours whose red and blue swapped match none of them, so a reader that
// takes the channels in the wrong order is caught.
constexpr std::array<QRgb, 8> palette = {
    qRgb(230, 25, 25),  qRgb(25, 200, 50),  qRgb(30, 60, 235),  qRgb(245, 210, 20),
    qRgb(20, 170, 220), qRgb(200, 30, 120), qRgb(250, 140, 10), qRgb(140, 90, 30),
};

spa_video_format videoFormat(bool redFirst)
{
    return redFirst ? SPA_VIDEO_FORMAT_RGBx : SPA_VIDEO_FORMAT_BGRx;
}

struct Picture
{
    int seed = 0;
    ChunkLie lie;
};

} // namespace

struct TestVideoSource::State
{
    pw_thread_loop *loop = nullptr;
    pw_context *context = nullptr;
    pw_core *core = nullptr;
    pw_stream *stream = nullptr;
    spa_hook listener{};

    State() = default;
    State(const State &) = delete;
    State &operator=(const State &) = delete;
    ~State()
    {
        if (loop)
            pw_thread_loop_lock(loop);
        if (stream)
            pw_stream_destroy(stream);
        if (core)
            pw_core_disconnect(core);
        if (loop) {
            pw_thread_loop_unlock(loop);
            pw_thread_loop_stop(loop);
        }
        if (context)
            pw_context_destroy(context);
        if (loop)
            pw_thread_loop_destroy(loop);
    }

    // Written on PipeWire's thread, with its lock held, then this mutex.
    mutable std::mutex mutex;
    unsigned node = 0;
    bool streaming = false;
    QSize size;
    bool redFirst = false;
    std::uint32_t memory = 0;
    QString state = QStringLiteral("unconnected");
    std::deque<Picture> waiting;
    quint64 turns = 0;
    quint64 lastSentTurn = 0;

    static const spa_pod *format(spa_pod_builder &builder, QSize size, bool redFirst)
    {
        spa_rectangle fixedSize{std::uint32_t(size.width()), std::uint32_t(size.height())};
        spa_fraction variableRate{0, 1};
        spa_fraction fastest{30, 1};
        spa_fraction slowest{1, 1};
        return static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
            SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
            SPA_POD_Id(videoFormat(redFirst)), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&fixedSize),
            SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&variableRate),
            SPA_FORMAT_VIDEO_maxFramerate,
            SPA_POD_CHOICE_RANGE_Fraction(&fastest, &slowest, &fastest)));
    }

    void formatChanged(const spa_pod *param)
    {
        spa_video_info_raw info{};
        if (!param || spa_format_video_raw_parse(param, &info) < 0)
            return;
        const int stride = int(info.size.width) * 4;
        {
            const std::lock_guard lock(mutex);
            size = QSize(int(info.size.width), int(info.size.height));
            redFirst = info.format == SPA_VIDEO_FORMAT_RGBx;
            memory = 0;
        }
        uint8_t space[256];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof(space));
        const spa_pod *params[] = {static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
            SPA_PARAM_BUFFERS_size, SPA_POD_Int(stride * int(info.size.height)),
            SPA_PARAM_BUFFERS_stride, SPA_POD_Int(stride), SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int(1 << SPA_DATA_MemFd)))};
        pw_stream_update_params(stream, params, 1);
    }

    void stateChanged(pw_stream_state now, const char *error)
    {
        const std::lock_guard lock(mutex);
        if (now == PW_STREAM_STATE_PAUSED || now == PW_STREAM_STATE_STREAMING)
            node = pw_stream_get_node_id(stream);
        streaming = now == PW_STREAM_STATE_STREAMING;
        state = QString::fromUtf8(pw_stream_state_as_string(now));
        if (error)
            state += QStringLiteral(": ") + QString::fromUtf8(error);
    }

    void process()
    {
        const std::lock_guard lock(mutex);
        turns += 1;
        while (!waiting.empty()) {
            pw_buffer *buffer = pw_stream_dequeue_buffer(stream);
            if (!buffer)
                return;
            fill(*buffer->buffer, waiting.front());
            waiting.pop_front();
            lastSentTurn = turns;
            pw_stream_queue_buffer(stream, buffer);
        }
    }

    void fill(spa_buffer &buffer, const Picture &picture)
    {
        spa_data &plane = buffer.datas[0];
        const int stride = size.width() * 4;
        const std::uint32_t bytes = std::uint32_t(stride) * std::uint32_t(size.height());
        memory = plane.maxsize;
        if (!plane.data || bytes > plane.maxsize) {
            state = QStringLiteral("a buffer too small for its picture");
            plane.chunk->size = 0;
            return;
        }
        auto *pixels = static_cast<std::uint8_t *>(plane.data);
        for (int y = 0; y < size.height(); ++y) {
            std::uint8_t *row = pixels + std::ptrdiff_t(y) * stride;
            for (int x = 0; x < size.width(); ++x) {
                const int quadrant = (y >= size.height() / 2 ? 2 : 0) + (x >= size.width() / 2);
                const QRgb colour = quadrantColour(picture.seed, quadrant).rgb();
                std::uint8_t *pixel = row + x * 4;
                pixel[0] = std::uint8_t(redFirst ? qRed(colour) : qBlue(colour));
                pixel[1] = std::uint8_t(qGreen(colour));
                pixel[2] = std::uint8_t(redFirst ? qBlue(colour) : qRed(colour));
                pixel[3] = 0xff;
            }
        }
        const ChunkLie &lie = picture.lie;
        plane.chunk->offset = lie.offsetBeyondMemory ? plane.maxsize + *lie.offsetBeyondMemory : 0;
        plane.chunk->size =
            lie.sizeBeyondMemory ? plane.maxsize + *lie.sizeBeyondMemory : lie.size.value_or(bytes);
        plane.chunk->stride = lie.stride.value_or(stride);
        plane.chunk->flags = SPA_CHUNK_FLAG_NONE;
    }
};

TestVideoSource::TestVideoSource(QSize size, bool redFirst) : m_state(new State)
{
    static const bool initialised = [] {
        pw_init(nullptr, nullptr);
        return true;
    }();
    (void)initialised;

    State &state = *m_state;
    state.loop = pw_thread_loop_new("test-source", nullptr);
    state.context = pw_context_new(pw_thread_loop_get_loop(state.loop), nullptr, 0);
    if (!state.loop || !state.context || pw_thread_loop_start(state.loop) < 0)
        throw std::runtime_error("PipeWire's loop does not start");

    pw_thread_loop_lock(state.loop);
    state.core = pw_context_connect(state.context, nullptr, 0);
    if (!state.core) {
        pw_thread_loop_unlock(state.loop);
        throw std::runtime_error("the PipeWire server does not answer");
    }
    state.stream = pw_stream_new(state.core, "tollix-test-source",
                                 pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", nullptr));
    static const pw_stream_events events = [] {
        pw_stream_events handlers{};
        handlers.version = PW_VERSION_STREAM_EVENTS;
        handlers.state_changed = [](void *data, pw_stream_state, pw_stream_state now,
                                    const char *error) {
            static_cast<State *>(data)->stateChanged(now, error);
        };
        handlers.param_changed = [](void *data, uint32_t id, const spa_pod *param) {
            if (id == SPA_PARAM_Format)
                static_cast<State *>(data)->formatChanged(param);
        };
        handlers.process = [](void *data) { static_cast<State *>(data)->process(); };
        return handlers;
    }();
    pw_stream_add_listener(state.stream, &state.listener, &events, &state);

    uint8_t space[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof(space));
    const spa_pod *params[] = {State::format(builder, size, redFirst)};
    const int connected = pw_stream_connect(
        state.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
        pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
    pw_thread_loop_unlock(state.loop);
    if (connected < 0)
        throw std::runtime_error("PipeWire does not take the test source's stream");
}

TestVideoSource::~TestVideoSource() = default;

unsigned TestVideoSource::nodeId() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->node;
}

bool TestVideoSource::isStreaming() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->streaming;
}

QSize TestVideoSource::negotiatedSize() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->size;
}

bool TestVideoSource::negotiatedRedFirst() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->redFirst;
}

void TestVideoSource::offer(QSize size, bool redFirst)
{
    pw_thread_loop_lock(m_state->loop);
    uint8_t space[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof(space));
    const spa_pod *params[] = {State::format(builder, size, redFirst)};
    if (m_state->stream)
        pw_stream_update_params(m_state->stream, params, 1);
    pw_thread_loop_unlock(m_state->loop);
}

void TestVideoSource::send(int seed, const ChunkLie &lie)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->waiting.push_back({seed, lie});
}

bool TestVideoSource::pump()
{
    pw_thread_loop_lock(m_state->loop);
    bool sent = false;
    {
        const std::lock_guard lock(m_state->mutex);
        sent = m_state->waiting.empty();
    }
    // The turn that fills a buffer need not be the one that hands it over.
    if (m_state->stream)
        pw_stream_trigger_process(m_state->stream);
    pw_thread_loop_unlock(m_state->loop);
    return sent;
}

quint64 TestVideoSource::turnsSinceSent() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->waiting.empty() ? m_state->turns - m_state->lastSentTurn : 0;
}

std::uint32_t TestVideoSource::bufferMemorySize() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->memory;
}

void TestVideoSource::goAway()
{
    pw_thread_loop_lock(m_state->loop);
    if (m_state->stream) {
        pw_stream_disconnect(m_state->stream);
        pw_stream_destroy(std::exchange(m_state->stream, nullptr));
    }
    pw_thread_loop_unlock(m_state->loop);
}

QColor TestVideoSource::quadrantColour(int seed, int quadrant)
{
    return QColor(palette[std::size_t(seed + quadrant) % palette.size()]);
}

QString TestVideoSource::describe() const
{
    const std::lock_guard lock(m_state->mutex);
    return QStringLiteral("source %1, node %2, size %3x%4, %5, %6 pictures waiting")
        .arg(m_state->state)
        .arg(m_state->node)
        .arg(m_state->size.width())
        .arg(m_state->size.height())
        .arg(m_state->redFirst ? QStringLiteral("RGBx") : QStringLiteral("BGRx"))
        .arg(m_state->waiting.size());
}

} // namespace tollix::test
