#include "platform/audio/AudioCapture.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/SoundServerInputs.h"
#include "platform/queue/SerialQueue.h"

#include <QCoreApplication>
#include <QPointer>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace tollix::platform {

namespace {

// Opening and closing a microphone talk to the sound server, which may take
// its time or wait on a device: that happens on this thread, never on the
// caller's. Each open stream then runs on a sound-server thread of its own.
SerialQueue &microphoneQueue()
{
    static SerialQueue queue(QStringLiteral("Microphone"));
    return queue;
}

void postToMain(std::function<void()> call)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

// What the sound server's thread shares with the capture: the tap, and
// whether the stream still works. The tap is called with tapMutex held, so
// once stop() has cleared it under that lock no buffer reaches it again.
struct Link
{
    std::mutex tapMutex;
    AudioCapture::Tap tap;
    AudioFormat shape;
    std::vector<float> holeSilence;
    std::atomic<bool> failed = false;
    // Tells the capture on the main thread why the stream failed; set once
    // before the stream opens.
    std::function<void(const QString &reason)> reportFailure;

    void deliver(const float *samples, qsizetype frames)
    {
        std::lock_guard lock(tapMutex);
        if (tap && frames > 0)
            tap(AudioBuffer{samples, frames, shape});
    }

    void fail(const char *reason)
    {
        if (!failed.exchange(true))
            reportFailure(QString::fromUtf8(reason));
    }
};

// One record stream on its own threaded main loop. Made and destroyed on
// the microphone queue; its callbacks run on the main loop's thread with
// the loop's lock held.
class PulseStream
{
public:
    PulseStream(std::shared_ptr<Link> link, QByteArray source)
        : m_link(std::move(link)), m_source(std::move(source))
    {}

    ~PulseStream() { close(); }

    PulseStream(const PulseStream &) = delete;
    PulseStream &operator=(const PulseStream &) = delete;

    // Starts connecting; the stream comes up on the loop's thread. False when
    // the sound server cannot be reached at all.
    bool open()
    {
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop)
            return false;
        pa_threaded_mainloop_set_name(m_loop, "Microphone");
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Tollix");
        if (!m_context)
            return false;
        pa_context_set_state_callback(m_context, &PulseStream::contextChanged, this);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        return pa_threaded_mainloop_start(m_loop) >= 0;
    }

    void close()
    {
        if (!m_loop)
            return;
        pa_threaded_mainloop_lock(m_loop);
        if (m_stream) {
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_set_read_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
            m_stream = nullptr;
        }
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
        }
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        if (m_context)
            pa_context_unref(m_context);
        m_context = nullptr;
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }

private:
    static void contextChanged(pa_context *context, void *userdata)
    {
        auto *self = static_cast<PulseStream *>(userdata);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            self->connectStream();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->m_link->fail(pa_strerror(pa_context_errno(context)));
            break;
        default:
            break;
        }
    }

    void connectStream()
    {
        const AudioFormat shape = m_link->shape;
        pa_sample_spec spec;
        spec.format = PA_SAMPLE_FLOAT32NE;
        spec.rate = uint32_t(shape.sampleRate);
        spec.channels = uint8_t(shape.channels);
        m_stream = pa_stream_new(m_context, "Microphone", &spec, nullptr);
        if (!m_stream) {
            m_link->fail(pa_strerror(pa_context_errno(m_context)));
            return;
        }
        pa_stream_set_state_callback(m_stream, &PulseStream::streamChanged, this);
        pa_stream_set_read_callback(m_stream, &PulseStream::readable, this);
        // Short fragments keep the tap close to buffers of 2048 frames.
        pa_buffer_attr attributes;
        std::memset(&attributes, 0xff, sizeof attributes);
        attributes.fragsize = uint32_t(pa_frame_size(&spec) * 2048);
        const char *source = m_source.isEmpty() ? nullptr : m_source.constData();
        if (pa_stream_connect_record(m_stream, source, &attributes, PA_STREAM_ADJUST_LATENCY) < 0)
            m_link->fail(pa_strerror(pa_context_errno(m_context)));
    }

    static void streamChanged(pa_stream *stream, void *userdata)
    {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
            static_cast<PulseStream *>(userdata)->m_link->fail(
                pa_strerror(pa_context_errno(pa_stream_get_context(stream))));
    }

    static void readable(pa_stream *stream, size_t, void *userdata)
    {
        auto *self = static_cast<PulseStream *>(userdata);
        const qsizetype frameBytes = qsizetype(sizeof(float)) * self->m_link->shape.channels;
        while (pa_stream_readable_size(stream) > 0) {
            const void *data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
                return;
            const qsizetype frames = qsizetype(bytes) / frameBytes;
            if (data) {
                self->m_link->deliver(static_cast<const float *>(data), frames);
            } else {
                // A hole: the device lost samples; their time passes as silence.
                std::vector<float> &silence = self->m_link->holeSilence;
                silence.assign(size_t(frames * self->m_link->shape.channels), 0.0f);
                self->m_link->deliver(silence.data(), frames);
            }
            pa_stream_drop(stream);
        }
    }

    std::shared_ptr<Link> m_link;
    QByteArray m_source;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
};

// The microphone through the sound server's own client library: the
// stream is opened and closed on the microphone queue and read on a thread
// of its own, so starting, stopping and a device that sends nothing never
// hold up the caller or run its event loop. Inputs are the sound server's
// sources as SoundServerInputs lists them.
class PulseAudioCapture final : public AudioCapture
{
public:
    PulseAudioCapture()
    {
        SoundServerInputs &inputs = SoundServerInputs::shared();
        inputs.warmUp();
        QObject::connect(&inputs, &SoundServerInputs::inputsChanged, &m_context,
                         [this] { configurationChanged(); });
    }

    ~PulseAudioCapture() override { stop(); }

    bool selectDevice(const QString &deviceID) override
    {
        if (!SoundServerInputs::shared().listing().input(deviceID.toUtf8()))
            return false;
        m_chosenID = deviceID;
        return true;
    }

    AudioFormat format() const override
    {
        const std::optional<SoundServerInputs::Input> device = currentDevice();
        return device ? shapeOf(*device) : AudioFormat{};
    }

    QString deviceName() const override
    {
        const std::optional<SoundServerInputs::Input> device = currentDevice();
        return device ? device->description : QString();
    }

    void start(Tap tap) override
    {
        stop();
        const std::optional<SoundServerInputs::Input> device = currentDevice();
        const AudioFormat shape = device ? shapeOf(*device) : AudioFormat{};
        if (!device || shape.sampleRate <= 0)
            throw AudioError(QStringLiteral("No microphone is connected"));

        auto link = std::make_shared<Link>();
        link->tap = std::move(tap);
        link->shape = shape;
        QPointer<QObject> context(&m_context);
        std::weak_ptr<Link> weakLink = link;
        link->reportFailure = [this, context, weakLink](const QString &reason) {
            postToMain([this, context, weakLink, reason] {
                // Only while this capture lives and still runs that stream.
                const std::shared_ptr<Link> failed = weakLink.lock();
                if (context && failed && failed == m_link)
                    streamFailed(reason);
            });
        };
        m_link = link;
        m_deviceID = device->name;
        auto stream = std::make_shared<std::unique_ptr<PulseStream>>();
        m_stream = stream;
        microphoneQueue().async([link, stream, source = device->name] {
            *stream = std::make_unique<PulseStream>(link, source);
            if (!(*stream)->open())
                link->fail("The sound server could not be reached");
        });
    }

    void stop() override
    {
        if (!m_link)
            return;
        {
            std::lock_guard lock(m_link->tapMutex);
            m_link->tap = {};
        }
        microphoneQueue().async([stream = std::move(m_stream)] { stream->reset(); });
        m_link.reset();
    }

    bool isRunning() const override { return m_link && !m_link->failed; }

private:
    static AudioFormat shapeOf(const SoundServerInputs::Input &device)
    {
        return {device.sampleRate, std::clamp(device.channels, 1, 2)};
    }

    std::optional<SoundServerInputs::Input> currentDevice() const
    {
        const SoundServerInputs::Listing listing = SoundServerInputs::shared().listing();
        if (!m_chosenID.isEmpty())
            if (auto chosen = listing.input(m_chosenID.toUtf8()))
                return chosen;
        return listing.defaultInput();
    }

    void streamFailed(const QString &reason)
    {
        stop();
        if (onFailure)
            onFailure(reason);
    }

    void configurationChanged()
    {
        if (m_link) {
            const bool present =
                SoundServerInputs::shared().listing().input(m_deviceID).has_value();
            if (present && !m_link->failed)
                return;
            stop();
        }
        if (onConfigurationChange)
            onConfigurationChange();
    }

    QObject m_context;
    QString m_chosenID;
    QByteArray m_deviceID;
    std::shared_ptr<Link> m_link;
    std::shared_ptr<std::unique_ptr<PulseStream>> m_stream;
};

} // namespace

std::unique_ptr<AudioCapture> makeSystemAudioCapture()
{
    return std::make_unique<PulseAudioCapture>();
}

} // namespace tollix::platform
