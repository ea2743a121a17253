#include "platform/pipewire/PipeWireStream.h"

#include "platform/pipewire/PointerPicture.h"

#include "platform/queue/SerialQueue.h"
#include "platform/screen/FrameScaler.h"
#include "platform/screen/ScreenError.h"

#include <QPainter>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/utils/result.h>

namespace tollix::platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Damage rectangles a buffer may carry; more are merged by the desktop.
constexpr int damageRegions = 16;
constexpr int largestSide = 16384;

constexpr size_t cursorMetaSize(int width, int height)
{
    return sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + size_t(width) * size_t(height) * 4;
}

double hostSeconds(SteadyClock::time_point time)
{
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

void initializePipeWire()
{
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

bool swapsRedAndBlue(spa_video_format format)
{
    return format == SPA_VIDEO_FORMAT_RGBx || format == SPA_VIDEO_FORMAT_RGBA;
}

void copyArea(const QImage &from, QImage &to, const QRect &area)
{
    const QRect clipped = area.intersected(from.rect()).intersected(to.rect());
    if (clipped.isEmpty())
        return;
    const size_t bytes = size_t(clipped.width()) * 4;
    for (int row = clipped.top(); row <= clipped.bottom(); ++row)
        std::memcpy(to.scanLine(row) + clipped.left() * 4,
                    from.constScanLine(row) + clipped.left() * 4, bytes);
}

} // namespace

struct PipeWireStream::State : std::enable_shared_from_this<State>
{
    State(SerialQueue &queue, int remoteFd, quint32 nodeId,
          const StreamConfiguration &configuration)
        : queue(queue), remoteFd(remoteFd), nodeId(nodeId), configuration(configuration)
    {}
    ~State()
    {
        if (remoteFd >= 0)
            ::close(remoteFd);
    }

    void setUp();
    void tearDown();

    // On PipeWire's thread.
    static void onStateChanged(void *data, pw_stream_state old, pw_stream_state state,
                               const char *error);
    static void onParamChanged(void *data, uint32_t id, const spa_pod *param);
    static void onProcess(void *data);
    static void onCoreError(void *data, uint32_t id, int seq, int result, const char *message);
    static void onGlobalRemoved(void *data, uint32_t id);
    void askForBuffers();
    void readBuffer(const spa_buffer &buffer);
    bool readPicture(const spa_buffer &buffer);
    void readCursor(const spa_buffer &buffer);
    void tellQueue();
    void end(const QString &reason);

    // On the queue.
    void news();
    SteadyClock::duration frameInterval() const;
    void deliver();
    QRect drawCursor();
    void endBySelf();

    SerialQueue &queue;
    int remoteFd = -1;
    const quint32 nodeId;
    FrameHandler onFrame;
    StopHandler onStop;

    // PipeWire's objects: touched with the loop's lock held, or on its
    // thread.
    pw_thread_loop *loop = nullptr;
    pw_context *context = nullptr;
    pw_core *core = nullptr;
    pw_stream *stream = nullptr;
    pw_registry *registry = nullptr;
    spa_hook coreListener{};
    spa_hook registryListener{};
    spa_hook streamListener{};
    spa_video_format format = SPA_VIDEO_FORMAT_UNKNOWN;
    bool streamed = false;

    // Handed from PipeWire's thread to the queue.
    std::mutex shared;
    QImage staging;
    QRegion stagingChanged;
    QPoint pointer;
    bool pointerVisible = false;
    bool pointerChanged = false;
    QImage cursor;
    QPoint cursorHotSpot;
    bool told = false;
    std::optional<QString> endReason;

    std::atomic<quint64> pictures{0};
    std::atomic<quint64> frames{0};
    std::atomic<quint64> refused{0};

    // On the queue only.
    StreamConfiguration configuration;
    bool running = false;
    QImage picture;
    QRect cursorArea;
    QPoint shownPointer;
    bool shownPointerVisible = false;
    QImage shownCursor;
    QPoint shownHotSpot;
    bool everything = true;
    bool deliveryPlanned = false;
    SteadyClock::time_point gridOrigin;
    SteadyClock::time_point nextTick;
    FrameScaler scaler;
};

void PipeWireStream::State::setUp()
{
    initializePipeWire();
    loop = pw_thread_loop_new("com.tollix.share", nullptr);
    if (!loop)
        throw ScreenError(QStringLiteral("The screen share could not be read: PipeWire did not "
                                         "start."));
    context = pw_context_new(pw_thread_loop_get_loop(loop), nullptr, 0);
    if (!context || pw_thread_loop_start(loop) < 0)
        throw ScreenError(QStringLiteral("The screen share could not be read: PipeWire did not "
                                         "start."));
    pw_thread_loop_lock(loop);
    struct Unlock
    {
        pw_thread_loop *loop;
        ~Unlock() { pw_thread_loop_unlock(loop); }
    } unlock{loop};

    // PipeWire owns the descriptor from here on, whatever the outcome.
    core = pw_context_connect_fd(context, std::exchange(remoteFd, -1), nullptr, 0);
    if (!core)
        throw ScreenError(QStringLiteral("The screen share could not be read: the desktop's "
                                         "PipeWire did not answer."));
    static const pw_core_events coreEvents = [] {
        pw_core_events events{};
        events.version = PW_VERSION_CORE_EVENTS;
        events.error = &State::onCoreError;
        return events;
    }();
    pw_core_add_listener(core, &coreListener, &coreEvents, this);
    // A share the desktop ends takes its node away; the stream itself only
    // waits for another one.
    registry = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
    if (registry) {
        static const pw_registry_events registryEvents = [] {
            pw_registry_events events{};
            events.version = PW_VERSION_REGISTRY_EVENTS;
            events.global_remove = &State::onGlobalRemoved;
            return events;
        }();
        pw_registry_add_listener(registry, &registryListener, &registryEvents, this);
    }

    stream = pw_stream_new(core, "Tollix",
                           pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                             "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (!stream)
        throw ScreenError(QStringLiteral("The screen share could not be read."));
    static const pw_stream_events streamEvents = [] {
        pw_stream_events events{};
        events.version = PW_VERSION_STREAM_EVENTS;
        events.state_changed = &State::onStateChanged;
        events.param_changed = &State::onParamChanged;
        events.process = &State::onProcess;
        return events;
    }();
    pw_stream_add_listener(stream, &streamListener, &streamEvents, this);

    uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
    spa_rectangle preferredSize{1920, 1080};
    spa_rectangle smallestSize{1, 1};
    spa_rectangle largestSize{largestSide, largestSide};
    spa_fraction anyRate{0, 1};
    // The desktop need not send faster than frames are written.
    spa_fraction wantedRate{uint32_t(std::max(configuration.framesPerSecond, 1)), 1};
    spa_fraction slowest{0, 1};
    const spa_pod *formats = static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size,
        SPA_POD_CHOICE_RANGE_Rectangle(&preferredSize, &smallestSize, &largestSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&anyRate), SPA_FORMAT_VIDEO_maxFramerate,
        SPA_POD_CHOICE_RANGE_Fraction(&wantedRate, &slowest, &wantedRate)));
    const spa_pod *params[] = {formats};
    const int connected = pw_stream_connect(
        stream, PW_DIRECTION_INPUT, nodeId,
        pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
    if (connected < 0)
        throw ScreenError(QStringLiteral("The screen share could not be read: %1")
                              .arg(QString::fromUtf8(spa_strerror(connected))));
    running = true;
    everything = true;
    gridOrigin = nextTick = SteadyClock::now();
}

void PipeWireStream::State::tearDown()
{
    running = false;
    if (loop) {
        pw_thread_loop_lock(loop);
        if (stream) {
            pw_stream_disconnect(stream);
            pw_stream_destroy(stream);
            stream = nullptr;
        }
        if (registry) {
            spa_hook_remove(&registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy *>(registry));
            registry = nullptr;
        }
        if (core) {
            spa_hook_remove(&coreListener);
            pw_core_disconnect(core);
            core = nullptr;
        }
        pw_thread_loop_unlock(loop);
        pw_thread_loop_stop(loop);
    }
    if (context)
        pw_context_destroy(std::exchange(context, nullptr));
    if (loop)
        pw_thread_loop_destroy(std::exchange(loop, nullptr));
    format = SPA_VIDEO_FORMAT_UNKNOWN;
    streamed = false;
}

void PipeWireStream::State::onStateChanged(void *data, pw_stream_state, pw_stream_state state,
                                           const char *error)
{
    auto *self = static_cast<State *>(data);
    if (state == PW_STREAM_STATE_STREAMING)
        self->streamed = true;
    if (state == PW_STREAM_STATE_ERROR)
        self->end(QStringLiteral("The screen share failed: %1")
                      .arg(QString::fromUtf8(error ? error : "unknown error")));
    else if (state == PW_STREAM_STATE_UNCONNECTED)
        self->end(QStringLiteral("The desktop ended the screen share."));
}

void PipeWireStream::State::onCoreError(void *data, uint32_t id, int, int result,
                                        const char *message)
{
    if (id != PW_ID_CORE)
        return;
    auto *self = static_cast<State *>(data);
    if (result == -EPIPE)
        self->end(QStringLiteral("The connection to the screen share was lost."));
    else
        self->end(QStringLiteral("The screen share failed: %1")
                      .arg(QString::fromUtf8(message ? message : spa_strerror(result))));
}

void PipeWireStream::State::onGlobalRemoved(void *data, uint32_t id)
{
    auto *self = static_cast<State *>(data);
    if (id == self->nodeId)
        self->end(QStringLiteral("The desktop ended the screen share."));
}

void PipeWireStream::State::onParamChanged(void *data, uint32_t id, const spa_pod *param)
{
    auto *self = static_cast<State *>(data);
    if (!param || id != SPA_PARAM_Format)
        return;
    uint32_t mediaType = 0;
    uint32_t mediaSubtype = 0;
    if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 ||
        mediaType != SPA_MEDIA_TYPE_video || mediaSubtype != SPA_MEDIA_SUBTYPE_raw)
        return;
    spa_video_info_raw info{};
    if (spa_format_video_raw_parse(param, &info) < 0)
        return;
    const int width = int(info.size.width);
    const int height = int(info.size.height);
    if (width <= 0 || height <= 0 || width > largestSide || height > largestSide)
        return self->end(QStringLiteral("The screen share sent a picture of an unusable size."));
    self->format = info.format;
    {
        std::lock_guard lock(self->shared);
        if (self->staging.size() != QSize(width, height)) {
            self->staging = QImage(width, height, QImage::Format_RGB32);
            self->staging.fill(Qt::black);
        }
        self->stagingChanged = self->staging.rect();
    }
    self->askForBuffers();
}

void PipeWireStream::State::askForBuffers()
{
    uint8_t storage[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(storage, sizeof storage);
    const spa_pod *params[3];
    // Shared memory only: the picture is read by the processor.
    params[0] = static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(4, 2, 16), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
        SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
    params[1] = static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
        SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
        SPA_POD_CHOICE_RANGE_Int(
            int(cursorMetaSize(64, 64)), int(cursorMetaSize(1, 1)),
            int(cursorMetaSize(largestPointerPicture, largestPointerPicture)))));
    params[2] = static_cast<const spa_pod *>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
        SPA_POD_Id(SPA_META_VideoDamage), SPA_PARAM_META_size,
        SPA_POD_CHOICE_RANGE_Int(int(sizeof(spa_meta_region) * damageRegions),
                                 int(sizeof(spa_meta_region)),
                                 int(sizeof(spa_meta_region) * damageRegions))));
    pw_stream_update_params(stream, params, 3);
}

void PipeWireStream::State::onProcess(void *data)
{
    auto *self = static_cast<State *>(data);
    // Only the newest picture matters: older buffers go straight back.
    pw_buffer *newest = nullptr;
    while (pw_buffer *buffer = pw_stream_dequeue_buffer(self->stream)) {
        if (newest) {
            // An older buffer may still carry the pointer or damage the
            // newest one lacks.
            self->readBuffer(*newest->buffer);
            pw_stream_queue_buffer(self->stream, newest);
        }
        newest = buffer;
    }
    if (!newest)
        return;
    self->readBuffer(*newest->buffer);
    pw_stream_queue_buffer(self->stream, newest);
}

void PipeWireStream::State::readBuffer(const spa_buffer &buffer)
{
    bool news = false;
    {
        std::lock_guard lock(shared);
        readCursor(buffer);
        news = pointerChanged;
        if (readPicture(buffer)) {
            pictures += 1;
            news = true;
        }
    }
    if (news)
        tellQueue();
}

bool PipeWireStream::State::readPicture(const spa_buffer &buffer)
{
    if (buffer.n_datas < 1 || staging.isNull())
        return false;
    const spa_data &plane = buffer.datas[0];
    if (!plane.data || !plane.chunk || plane.chunk->size == 0 ||
        (plane.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED))
        return false;
    const int width = staging.width();
    const int height = staging.height();
    const spa_chunk &chunk = *plane.chunk;
    const qint64 stride = chunk.stride != 0 ? chunk.stride : qint64(width) * 4;
    const qint64 memory = plane.maxsize;
    const qint64 offset = chunk.offset % std::max<qint64>(memory, 1);
    const qint64 pictureBytes = stride * (height - 1) + qint64(width) * 4;
    // A chunk that does not hold the negotiated picture inside the memory is
    // skipped, not read past: what lies outside it is stale or not ours.
    if (stride < qint64(width) * 4 || chunk.size > memory - offset || pictureBytes > chunk.size) {
        refused += 1;
        return false;
    }
    const auto *pixels = static_cast<const uchar *>(plane.data) + offset;

    QRegion damage;
    if (const auto *meta =
            static_cast<const spa_meta *>(spa_buffer_find_meta(&buffer, SPA_META_VideoDamage))) {
        spa_meta_region *region = nullptr;
        spa_meta_for_each(region, meta)
        {
            if (!spa_meta_region_is_valid(region))
                break;
            damage += QRect(region->region.position.x, region->region.position.y,
                            int(region->region.size.width), int(region->region.size.height));
        }
    }
    damage = damage.isEmpty() ? QRegion(staging.rect()) : damage.intersected(staging.rect());

    const QImage source(pixels, width, height, qsizetype(stride), QImage::Format_RGB32);
    const bool swap = swapsRedAndBlue(format);
    for (const QRect &area : damage) {
        if (!swap) {
            copyArea(source, staging, area);
            continue;
        }
        for (int row = area.top(); row <= area.bottom(); ++row) {
            const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(row));
            auto *to = reinterpret_cast<QRgb *>(staging.scanLine(row));
            for (int column = area.left(); column <= area.right(); ++column) {
                const QRgb pixel = from[column];
                to[column] = qRgb(qBlue(pixel), qGreen(pixel), qRed(pixel));
            }
        }
    }
    stagingChanged += damage;
    return true;
}

void PipeWireStream::State::readCursor(const spa_buffer &buffer)
{
    const spa_meta *found = spa_buffer_find_meta(&buffer, SPA_META_Cursor);
    if (!found || !found->data || found->size < sizeof(spa_meta_cursor))
        return;
    const auto *meta = static_cast<const spa_meta_cursor *>(found->data);
    if (!spa_meta_cursor_is_valid(meta)) {
        pointerChanged = pointerChanged || pointerVisible;
        pointerVisible = false;
        return;
    }
    const QPoint position(meta->position.x, meta->position.y);
    if (!pointerVisible || position != pointer)
        pointerChanged = true;
    pointer = position;
    pointerVisible = true;
    const QImage picture = pointerPicture(*meta, found->size);
    if (picture.isNull())
        return;
    cursor = picture;
    cursorHotSpot = QPoint(meta->hotspot.x, meta->hotspot.y);
    pointerChanged = true;
}

void PipeWireStream::State::tellQueue()
{
    {
        std::lock_guard lock(shared);
        if (std::exchange(told, true))
            return;
    }
    queue.async([weak = weak_from_this()] {
        if (auto state = weak.lock())
            state->news();
    });
}

void PipeWireStream::State::end(const QString &reason)
{
    {
        std::lock_guard lock(shared);
        if (endReason)
            return;
        endReason = reason;
    }
    queue.async([weak = weak_from_this()] {
        if (auto state = weak.lock())
            state->endBySelf();
    });
}

SteadyClock::duration PipeWireStream::State::frameInterval() const
{
    const int rate = std::max(configuration.framesPerSecond, 1);
    return std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(1.0 / rate));
}

// Pictures arrive as the desktop draws them; frames go out on the grid of
// the configured rate, the newest picture at each tick that has one.
void PipeWireStream::State::news()
{
    {
        std::lock_guard lock(shared);
        told = false;
    }
    if (!running || deliveryPlanned)
        return;
    const auto now = SteadyClock::now();
    if (now >= nextTick)
        return deliver();
    deliveryPlanned = true;
    const auto delay = std::chrono::ceil<std::chrono::milliseconds>(nextTick - now);
    queue.asyncAfter(delay, [weak = weak_from_this()] {
        auto state = weak.lock();
        if (!state)
            return;
        state->deliveryPlanned = false;
        if (state->running)
            state->deliver();
    });
}

void PipeWireStream::State::deliver()
{
    const auto now = SteadyClock::now();
    const auto interval = frameInterval();
    const auto slot = gridOrigin + (now - gridOrigin) / interval * interval;
    nextTick = slot + interval;

    QRegion area;
    {
        std::lock_guard lock(shared);
        if (staging.isNull())
            return;
        if (picture.size() != staging.size()) {
            picture = staging.copy();
            everything = true;
        } else {
            // The part under the pointer drawn last time comes back too.
            for (const QRect &part : stagingChanged + cursorArea)
                copyArea(staging, picture, part);
        }
        area = stagingChanged;
        stagingChanged = QRegion();
        if (std::exchange(pointerChanged, false)) {
            shownPointer = pointer;
            shownPointerVisible = pointerVisible;
            shownCursor = cursor;
            shownHotSpot = cursorHotSpot;
        }
    }
    area += cursorArea;
    const QRect drawn = drawCursor();
    area += drawn;
    cursorArea = drawn;
    if (std::exchange(everything, false))
        area = picture.rect();
    if (area.isEmpty())
        return;
    const QSize extra = picture.size() - configuration.outputSize;
    if (extra.width() >= 0 && extra.width() <= 1 && extra.height() >= 0 && extra.height() <= 1) {
        frames += 1;
        if (onFrame)
            onFrame(picture, area, hostSeconds(slot));
        return;
    }
    QRegion scaledArea;
    const QImage frame =
        scaler.scale(picture, area, configuration.outputSize, configuration.scalesToFit,
                     configuration.background, scaledArea);
    if (frame.isNull() || scaledArea.isEmpty())
        return;
    frames += 1;
    if (onFrame)
        onFrame(frame, scaledArea, hostSeconds(slot));
}

QRect PipeWireStream::State::drawCursor()
{
    if (!configuration.showsCursor || !shownPointerVisible || shownCursor.isNull())
        return {};
    const QPoint corner = shownPointer - shownHotSpot;
    const QRect area = QRect(corner, shownCursor.size()).intersected(picture.rect());
    if (area.isEmpty())
        return {};
    QPainter painter(&picture);
    painter.drawImage(corner, shownCursor);
    return area;
}

void PipeWireStream::State::endBySelf()
{
    if (!running)
        return;
    QString reason;
    {
        std::lock_guard lock(shared);
        reason = endReason.value_or(QString());
    }
    tearDown();
    if (onStop)
        onStop(reason);
}

PipeWireStream::PipeWireStream(SerialQueue &queue, int remoteFd, quint32 nodeId,
                               const StreamConfiguration &configuration)
    : m_queue(queue),
      m_state(std::make_shared<State>(
          queue, remoteFd >= 0 ? fcntl(remoteFd, F_DUPFD_CLOEXEC, 3) : -1, nodeId, configuration))
{}

PipeWireStream::~PipeWireStream()
{
    stop();
}

void PipeWireStream::setFrameHandler(FrameHandler handler)
{
    m_state->onFrame = std::move(handler);
}

void PipeWireStream::setStopHandler(StopHandler handler)
{
    m_state->onStop = std::move(handler);
}

void PipeWireStream::start()
{
    std::exception_ptr failure;
    auto setUp = [&] {
        if (m_state->running)
            return;
        if (m_state->remoteFd < 0 && !m_state->loop) {
            failure = std::make_exception_ptr(
                ScreenError(QStringLiteral("The screen share could not be read: no PipeWire "
                                           "remote was given.")));
            return;
        }
        try {
            m_state->setUp();
        } catch (...) {
            m_state->tearDown();
            failure = std::current_exception();
        }
    };
    if (m_queue.isCurrent())
        setUp();
    else
        m_queue.sync(setUp);
    if (failure)
        std::rethrow_exception(failure);
}

void PipeWireStream::stop()
{
    auto tearDown = [state = m_state] {
        if (state->running || state->loop)
            state->tearDown();
    };
    if (m_queue.isCurrent())
        tearDown();
    else
        m_queue.sync(tearDown);
}

bool PipeWireStream::isRunning() const
{
    bool running = false;
    if (m_queue.isCurrent())
        running = m_state->running;
    else
        m_queue.sync([&] { running = m_state->running; });
    return running;
}

void PipeWireStream::updateConfiguration(const StreamConfiguration &configuration)
{
    auto apply = [weak = std::weak_ptr<State>(m_state), configuration] {
        auto state = weak.lock();
        if (!state)
            return;
        state->configuration = configuration;
        state->everything = true;
        if (state->running && !state->picture.isNull())
            state->deliver();
    };
    if (m_queue.isCurrent())
        apply();
    else
        m_queue.async(apply);
}

quint64 PipeWireStream::deliveredFrames() const
{
    return m_state->frames;
}

quint64 PipeWireStream::receivedPictures() const
{
    return m_state->pictures;
}

quint64 PipeWireStream::refusedPictures() const
{
    return m_state->refused;
}

} // namespace tollix::platform
