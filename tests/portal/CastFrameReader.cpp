// PipeWire comes before Qt, whose keywords its headers do not expect.
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>

#include "portal/CastFrameReader.h"

#include "portal/PatternCheck.h"
#include "portal/PipeWireThread.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace tollix::test {

namespace {

const char *stateName(pw_stream_state state)
{
    return pw_stream_state_as_string(state);
}

} // namespace

struct CastFrameReader::State
{
    PipeWireThread pipeWire;
    pw_stream *stream = nullptr;
    spa_hook listener{};

    explicit State(int pipeWireFd) : pipeWire("cast-reader", pipeWireFd) {}
    State(const State &) = delete;
    State &operator=(const State &) = delete;
    ~State()
    {
        const std::lock_guard lock(pipeWire);
        if (stream)
            pw_stream_destroy(stream);
    }

    // Written on PipeWire's thread.
    std::atomic<int> frames{0};
    std::atomic<int> patternFrames{0};
    mutable std::mutex mutex;
    spa_video_format format = SPA_VIDEO_FORMAT_UNKNOWN;
    QSize size;
    QString state = QStringLiteral("unconnected");
    bool streaming = false;

    void process()
    {
        pw_buffer *buffer = pw_stream_dequeue_buffer(stream);
        if (!buffer)
            return;
        const spa_data &data = buffer->buffer->datas[0];
        spa_video_format pixelFormat;
        QSize frame;
        {
            const std::lock_guard lock(mutex);
            pixelFormat = format;
            frame = size;
        }
        if (data.data && data.chunk && data.chunk->size > 0 &&
            !(data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) && !frame.isEmpty()) {
            const int stride = data.chunk->stride > 0 ? data.chunk->stride : frame.width() * 4;
            const auto *pixels = static_cast<const uint8_t *>(data.data) + data.chunk->offset;
            ++frames;
            const bool redFirst =
                pixelFormat == SPA_VIDEO_FORMAT_RGBx || pixelFormat == SPA_VIDEO_FORMAT_RGBA;
            if (showsPattern(pixels, stride, redFirst, frame))
                ++patternFrames;
        }
        pw_stream_queue_buffer(stream, buffer);
    }

    void formatChanged(const spa_pod *param)
    {
        spa_video_info_raw info{};
        if (spa_format_video_raw_parse(param, &info) < 0)
            return;
        {
            const std::lock_guard lock(mutex);
            format = info.format;
            size = QSize(int(info.size.width), int(info.size.height));
        }
        // Buffers the reader can map: mutter without a GPU sends shared
        // memory.
        uint8_t space[256];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof(space));
        const spa_pod *params[] = {static_cast<const spa_pod *>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
            SPA_POD_CHOICE_RANGE_Int(8, 2, 16), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
            SPA_PARAM_BUFFERS_dataType,
            SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))))};
        pw_stream_update_params(stream, params, 1);
    }

    void stateChanged(pw_stream_state now, const char *error)
    {
        const std::lock_guard lock(mutex);
        streaming = now == PW_STREAM_STATE_STREAMING;
        state = QString::fromUtf8(stateName(now));
        if (error)
            state += QStringLiteral(": ") + QString::fromUtf8(error);
    }
};

CastFrameReader::CastFrameReader(int pipeWireFd, unsigned nodeId) : m_state(new State(pipeWireFd))
{
    State &state = *m_state;
    const std::lock_guard lock(state.pipeWire);
    state.stream =
        pw_stream_new(state.pipeWire.core(), "tollix-cast-reader",
                      pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                        "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    static const pw_stream_events events = [] {
        pw_stream_events handlers{};
        handlers.version = PW_VERSION_STREAM_EVENTS;
        handlers.state_changed = [](void *data, pw_stream_state, pw_stream_state now,
                                    const char *error) {
            static_cast<State *>(data)->stateChanged(now, error);
        };
        handlers.param_changed = [](void *data, uint32_t id, const spa_pod *param) {
            if (param && id == SPA_PARAM_Format)
                static_cast<State *>(data)->formatChanged(param);
        };
        handlers.process = [](void *data) { static_cast<State *>(data)->process(); };
        return handlers;
    }();
    pw_stream_add_listener(state.stream, &state.listener, &events, &state);

    uint8_t space[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof(space));
    spa_rectangle sizeDefault{1024, 640};
    spa_rectangle sizeLeast{1, 1};
    spa_rectangle sizeMost{8192, 8192};
    spa_fraction rateDefault{30, 1};
    spa_fraction rateLeast{0, 1};
    spa_fraction rateMost{1000, 1};
    const spa_pod *params[] = {static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&sizeDefault, &sizeLeast, &sizeMost),
        SPA_FORMAT_VIDEO_framerate,
        SPA_POD_CHOICE_RANGE_Fraction(&rateDefault, &rateLeast, &rateMost)))};
    const int connected = pw_stream_connect(
        state.stream, PW_DIRECTION_INPUT, nodeId,
        pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
    if (connected < 0)
        throw std::runtime_error("PipeWire does not connect the stream to the node");
}

CastFrameReader::~CastFrameReader() = default;

int CastFrameReader::frames() const
{
    return m_state->frames;
}

int CastFrameReader::patternFrames() const
{
    return m_state->patternFrames;
}

bool CastFrameReader::isStreaming() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->streaming;
}

QSize CastFrameReader::frameSize() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->size;
}

QString CastFrameReader::describe() const
{
    const std::lock_guard lock(m_state->mutex);
    return QStringLiteral("stream %1, %2 frames, %3 with the pattern, size %4x%5")
        .arg(m_state->state)
        .arg(m_state->frames.load())
        .arg(m_state->patternFrames.load())
        .arg(m_state->size.width())
        .arg(m_state->size.height());
}

} // namespace tollix::test
