#include "capture/ScreenRecorder.h"

#include "capture/SegmentWriter.h"
#include "model/AppLog.h"
#include "platform/clock/HostClock.h"
#include "platform/files/FolderDescriptor.h"
#include "platform/files/GuardedRoots.h"
#include "platform/queue/SerialQueue.h"
#include "platform/screen/ScreenError.h"
#include "platform/screen/ScreenStream.h"

#include <QDir>
#include <QMetaObject>

#include <cmath>
#include <future>
#include <sys/stat.h>

namespace tollix {

namespace {

constexpr auto heartbeatInterval = std::chrono::milliseconds(500);
// Offsets up to this size are clock noise, not a different time base.
constexpr double calibrationTolerance = 1.0;
// Size changes up to this many pixels are rounding, not a resized window.
constexpr int resizeTolerance = 2;

ScreenRecorder::Options withDefaults(ScreenRecorder::Options options)
{
    using Options = ScreenRecorder::Options;
    if (options.fps <= 0)
        options.fps = Options::defaultFps;
    if (options.maxDimension <= 0)
        options.maxDimension = Options::defaultMaxDimension;
    if (!(options.segmentSeconds > 0))
        options.segmentSeconds = Options::defaultSegmentSeconds;
    return options;
}

} // namespace

ScreenRecorder::ScreenRecorder(QString bufferDirectory, Options options, QObject *parent)
    : QObject(parent), m_bufferDirectory(std::move(bufferDirectory)),
      m_options(withDefaults(options)), m_store(std::make_shared<SegmentStore>()),
      m_queue(std::make_unique<platform::SerialQueue>(QStringLiteral("com.tollix.capture")))
{}

ScreenRecorder::~ScreenRecorder()
{
    stop();
    m_recording += 1;
    takeStream();
    m_queue->sync([this] { m_writer.reset(); });
}

void ScreenRecorder::setFrameRectProvider(FrameRectProvider provider)
{
    m_frameRectProvider = std::move(provider);
}

void ScreenRecorder::setStreamStoppedHandler(StreamStoppedHandler handler)
{
    m_onStreamStopped = std::move(handler);
}

void ScreenRecorder::setWriteHealthHandler(WriteHealthHandler handler)
{
    m_onWriteHealth = std::move(handler);
}

QSize ScreenRecorder::scaledOutputSize(double width, double height, double pixelScale,
                                       qint64 maxDimension)
{
    auto atLeastTwo = [](double value) { return std::isnan(value) ? 2.0 : std::max(value, 2.0); };
    double pixelWidth = atLeastTwo(width * pixelScale);
    double pixelHeight = atLeastTwo(height * pixelScale);
    const double longer = std::max(pixelWidth, pixelHeight);
    if (longer > double(maxDimension)) {
        pixelWidth *= double(maxDimension) / longer;
        pixelHeight *= double(maxDimension) / longer;
    }
    // The encoder needs even sides; a very thin source must not end at 0.
    auto even = [](double value) { return std::max(int(std::floor(value)) & ~1, 2); };
    return QSize(even(pixelWidth), even(pixelHeight));
}

double ScreenRecorder::keepSeconds(const Options &options)
{
    return options.bufferSeconds + 2 * options.segmentSeconds + 30;
}

platform::StreamConfiguration ScreenRecorder::makeConfiguration(const QSize &size) const
{
    platform::StreamConfiguration configuration;
    configuration.outputSize = size;
    configuration.framesPerSecond = int(std::max<qint64>(m_options.fps, 1));
    configuration.showsCursor = m_options.showsCursor;
    configuration.scalesToFit = m_isWindowOrApp;
    return configuration;
}

void ScreenRecorder::start(const platform::ContentFilter &filter, bool isWindowOrApp)
{
    start(
        [filter](platform::SerialQueue &queue, const platform::StreamConfiguration &configuration)
            -> std::unique_ptr<platform::FrameStream> {
            return std::make_unique<platform::ScreenStream>(queue, filter, configuration);
        },
        filter.contentRect.size(), isWindowOrApp);
    m_currentFilter = filter;
}

void ScreenRecorder::start(const StreamFactory &makeStream, const QSize &contentSize,
                           bool isWindowOrApp)
{
    if (m_running)
        throw RecorderError::writerSetup(QStringLiteral("A recording is already running"));
    QString reason;
    if (!platform::GuardedRoots::openFolder(m_bufferDirectory, S_IRWXU, &reason).isValid())
        throw RecorderError::writerSetup(
            QStringLiteral("Could not create the folder %1: %2").arg(m_bufferDirectory, reason));

    const QSize size = scaledOutputSize(contentSize.width(), contentSize.height(), m_pixelScale,
                                        m_options.maxDimension);
    const quint64 recording = ++m_recording;
    m_queue->sync([&] {
        m_isWindowOrApp = isWindowOrApp;
        m_outputSize = size;
        SegmentWriter::Settings settings;
        settings.directory = m_bufferDirectory;
        settings.segmentSeconds = m_options.segmentSeconds;
        settings.fps = m_options.fps;
        settings.bitrate =
            SegmentWriter::recommendedBitrate(size.width(), size.height(), m_options.fps);
        m_writer = std::make_unique<SegmentWriter>(settings, m_store);
        m_writer->setWriteHealthHandler([this, recording](const std::optional<QString> &failure) {
            QMetaObject::invokeMethod(
                this,
                [this, failure, recording] {
                    if (recording == m_recording && m_onWriteHealth)
                        m_onWriteHealth(failure);
                },
                Qt::QueuedConnection);
        });
        m_writer->prepare(size);
        m_calibrated = false;
        m_isFrozen = false;
    });

    std::unique_ptr<platform::FrameStream> stream = makeStream(*m_queue, makeConfiguration(size));
    stream->setFrameHandler([this](const QImage &frame, const QRegion &changed, double time) {
        handleFrame(frame, changed, time);
    });
    stream->setStopHandler([this, recording](const QString &reason) {
        AppLog::capture().error(QStringLiteral("Stream stopped: %1"), logPublic(reason));
        QMetaObject::invokeMethod(
            this, [this, reason, recording] { handleStreamStopped(reason, recording); },
            Qt::QueuedConnection);
    });
    m_queue->sync([&] { m_stream = std::move(stream); });
    try {
        m_stream->start();
    } catch (const platform::ScreenError &error) {
        releaseFailedStart();
        throw RecorderError::writerSetup(error.description());
    }
    m_currentFilter.reset();
    m_running = true;
    scheduleHeartbeat(recording);
    AppLog::capture().info(QStringLiteral("Recording started at %1x%2 @%3fps, segment %4s, "
                                          "buffer %5s"),
                           size.width(), size.height(), m_options.fps, m_options.segmentSeconds,
                           m_options.bufferSeconds);
}

std::unique_ptr<platform::FrameStream> ScreenRecorder::takeStream()
{
    // Moved out on the queue, where the heartbeat reads it.
    std::unique_ptr<platform::FrameStream> stream;
    m_queue->sync([&] { stream = std::move(m_stream); });
    return stream;
}

void ScreenRecorder::releaseFailedStart()
{
    takeStream();
    m_queue->sync([this] {
        // Abandoning the writer deletes a segment file it may have opened.
        m_writer.reset();
    });
}

void ScreenRecorder::stop()
{
    if (m_queue->isCurrent()) {
        stop({});
        return;
    }
    std::promise<void> stopped;
    stop([&stopped] { stopped.set_value(); });
    stopped.get_future().wait();
}

void ScreenRecorder::stop(std::function<void()> stopped)
{
    if (!m_running) {
        // After whatever an earlier stop left on the queue.
        m_queue->async([stopped = std::move(stopped)] {
            if (stopped)
                stopped();
        });
        return;
    }
    m_running = false;
    m_recording += 1;
    m_queue->async([this, stopped = std::move(stopped)]() mutable {
        endStream([this, stopped = std::move(stopped)] {
            if (m_writer) {
                m_writer->setLastPixelBuffer(std::nullopt);
                m_writer->setLastAppendHost(0);
                m_writer->setDroppedFrames(0);
            }
            if (stopped)
                stopped();
        });
    });
    AppLog::capture().info(QStringLiteral("Recording stopped"));
}

void ScreenRecorder::endStream(std::function<void()> ended)
{
    // Its teardown runs here, on its own queue, so no frame follows.
    m_stream.reset();
    if (!m_writer)
        return ended();
    m_writer->finalize([this, ended = std::move(ended)] {
        m_writer->releaseEncoder();
        ended();
    });
}

void ScreenRecorder::finalizeCurrentSegment()
{
    if (m_queue->isCurrent()) {
        if (m_writer)
            m_writer->finalize();
        return;
    }
    std::promise<void> done;
    finalizeCurrentSegment([&done] { done.set_value(); });
    done.get_future().wait();
}

void ScreenRecorder::finalizeCurrentSegment(std::function<void()> done)
{
    m_queue->async([this, done = std::move(done)]() mutable {
        if (!m_writer)
            return done();
        m_writer->finalize(std::move(done));
    });
}

void ScreenRecorder::setFrozen(bool frozen)
{
    m_queue->async([this, frozen] {
        if (!frozen) {
            m_isFrozen = false;
            if (m_writer)
                m_writer->setFrozenFrame(std::nullopt);
            return;
        }
        std::optional<QImage> copy;
        if (m_writer && m_writer->lastPixelBuffer())
            copy = SegmentWriter::copyPixelBuffer(*m_writer->lastPixelBuffer());
        if (!copy) {
            AppLog::capture().error(QStringLiteral("Freeze ignored: no frame captured yet"));
            return;
        }
        m_writer->setFrozenFrame(std::move(copy));
        m_isFrozen = true;
    });
}

bool ScreenRecorder::isFrozen() const
{
    bool frozen = false;
    m_queue->sync([&] { frozen = m_isFrozen; });
    return frozen;
}

QSize ScreenRecorder::outputSize() const
{
    QSize size;
    m_queue->sync([&] { size = m_outputSize; });
    return size;
}

QImage ScreenRecorder::captureStill() const
{
    if (m_currentFilter)
        return platform::ScreenStream::captureStill(*m_currentFilter);
    QImage last;
    m_queue->sync([&] {
        if (m_writer && m_writer->lastPixelBuffer())
            last = SegmentWriter::copyPixelBuffer(*m_writer->lastPixelBuffer()).value_or(QImage());
    });
    return last;
}

void ScreenRecorder::handleFrame(const QImage &frame, const QRegion &changed,
                                 double presentationTime)
{
    if (frame.isNull() || !std::isfinite(presentationTime) || !m_writer)
        return;
    if (!m_calibrated) {
        const double difference = platform::hostTimeSeconds() - presentationTime;
        const double offset = std::abs(difference) > calibrationTolerance ? difference : 0.0;
        m_writer->setPtsOffset(offset);
        if (offset != 0)
            AppLog::capture().notice(QStringLiteral("Frame PTS offset calibrated to %1s"), offset);
        m_calibrated = true;
    }
    if (m_isFrozen)
        return;
    // Frames are timed at their tick, which may lie before a heartbeat's
    // repeat that went in meanwhile: the frame goes just after it instead of
    // being dropped as too early.
    const double lastAppended = m_writer->lastAppendHost() - m_writer->ptsOffset();
    if (m_writer->lastAppendHost() > 0 && presentationTime <= lastAppended)
        presentationTime = lastAppended + 0.001;
    m_writer->append(frame, presentationTime, changed);
}

void ScreenRecorder::scheduleHeartbeat(quint64 generation)
{
    m_queue->asyncAfter(heartbeatInterval, [this, generation] {
        if (m_recording != generation)
            return;
        heartbeatTick();
        scheduleHeartbeat(generation);
    });
}

void ScreenRecorder::heartbeatTick()
{
    if (!m_writer)
        return;
    m_writer->reappendLastFrame(platform::hostTimeSeconds());
    if (m_isWindowOrApp && m_frameRectProvider) {
        if (const auto frame = m_frameRectProvider())
            reconfigureIfNeeded(frame->width(), frame->height());
    }
    m_store->prune(keepSeconds(m_options));
}

void ScreenRecorder::reconfigureIfNeeded(double width, double height)
{
    if (!m_stream || width <= 1 || height <= 1)
        return;
    const QSize size = scaledOutputSize(width, height, m_pixelScale, m_options.maxDimension);
    if (std::abs(size.width() - m_outputSize.width()) <= resizeTolerance &&
        std::abs(size.height() - m_outputSize.height()) <= resizeTolerance)
        return;
    m_stream->updateConfiguration(makeConfiguration(size));
    m_outputSize = size;
}

void ScreenRecorder::handleStreamStopped(const QString &reason, quint64 recording)
{
    // A report from a recording that the owner has stopped or replaced since.
    if (!m_running || recording != m_recording)
        return;
    m_running = false;
    m_recording += 1;
    m_queue->async([this] { endStream([] {}); });
    if (m_onStreamStopped)
        m_onStreamStopped(RecorderError::streamStopped(reason));
}

} // namespace tollix
