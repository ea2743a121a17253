#include "app/recording/SystemCaptureEngines.h"

#include "capture/LeftoverSegments.h"
#include "input/EventRing.h"
#include "model/AppLog.h"
#include "platform/media/FrameGrabber.h"
#include "storage/LibraryStore.h"

#include <QPromise>
#include <QtConcurrent>

namespace tollix {

namespace {

constexpr int thumbnailSize = 640;

class ScreenRecordingEngine final : public RecordingEngine
{
public:
    ScreenRecordingEngine(const QString &bufferDirectory, const ScreenRecorder::Options &options)
        : m_recorder(bufferDirectory, options)
    {}

    void start(const AvailableContent &content, const CaptureSource &source, bool) override
    {
        // X has no way to leave single windows out of a stream, so the
        // application's own windows are recorded like any other.
        const platform::ContentFilter filter = content.contentFilter(source);
        m_recorder.setFrameRectProvider([content, source]() -> std::optional<QRect> {
            const QRect frame = content.frameRect(source);
            if (frame.isEmpty())
                return std::nullopt;
            return frame;
        });
        m_recorder.start(filter, source.kind() != CaptureSource::Kind::display);
    }
    void stop() override { m_recorder.stop(); }
    bool isRunning() const override { return m_recorder.isRunning(); }
    std::shared_ptr<SegmentStore> segments() const override { return m_recorder.store(); }
    // Flushing the encoder and writing the file take a while: the caller
    // awaits them instead of waiting on its thread.
    QFuture<void> finalizeCurrentSegment() override
    {
        auto filed = std::make_shared<QPromise<void>>();
        filed->start();
        QFuture<void> future = filed->future();
        m_recorder.finalizeCurrentSegment([filed] { filed->finish(); });
        return future;
    }
    void setStreamStoppedHandler(StreamStoppedHandler handler) override
    {
        m_recorder.setStreamStoppedHandler(
            [handler](const RecorderError &error) { handler(error.description()); });
    }
    void setWriteHealthHandler(WriteHealthHandler handler) override
    {
        m_recorder.setWriteHealthHandler(std::move(handler));
    }
    void setFrozen(bool frozen) override { m_recorder.setFrozen(frozen); }
    QFuture<QImage> snapshot() override
    {
        // The model holds this engine until the still is taken.
        const ScreenRecorder *recorder = &m_recorder;
        return QtConcurrent::run([recorder] {
            try {
                return recorder->captureStill();
            } catch (const std::exception &error) {
                AppLog::capture().error(QStringLiteral("Screen still failed: %1"),
                                        QString::fromUtf8(error.what()));
                return QImage();
            }
        });
    }

private:
    ScreenRecorder m_recorder;
};

} // namespace

SystemCaptureEngines::SystemCaptureEngines() : m_monitor(std::make_unique<InputEventMonitor>()) {}

SystemCaptureEngines::~SystemCaptureEngines() = default;

AvailableContent SystemCaptureEngines::loadContent()
{
    return AvailableContent::read();
}

std::shared_ptr<RecordingEngine>
SystemCaptureEngines::makeRecorder(const QString &bufferDirectory,
                                   const ScreenRecorder::Options &options)
{
    return std::make_shared<ScreenRecordingEngine>(bufferDirectory, options);
}

QFuture<ExportedClip> SystemCaptureEngines::exportClip(const QList<SegmentInfo> &segments,
                                                       const QString &output)
{
    return ExportedClip::exportClip(segments, output);
}

QFuture<QList<SegmentInfo>> SystemCaptureEngines::leftoverSegments(const QString &bufferDirectory)
{
    return QtConcurrent::run([bufferDirectory] { return LeftoverSegments::read(bufferDirectory); });
}

QFuture<bool> SystemCaptureEngines::writeThumbnail(const QString &clip, double clipTime,
                                                   const QString &output)
{
    return QtConcurrent::run([clip, clipTime, output] {
        platform::FrameGrabber grabber(clip, QSize(thumbnailSize, thumbnailSize), 0.5);
        const std::optional<QImage> image = grabber.imageAt(clipTime);
        if (!image)
            return false;
        const std::optional<QByteArray> jpeg = ExportedClip::jpegData(*image, 0.8);
        return jpeg && LibraryStore::writeAtomically(output, *jpeg);
    });
}

std::optional<QRect> SystemCaptureEngines::frameRect(const AvailableContent &content,
                                                     const CaptureSource &source)
{
    const QRect frame = content.frameRect(source);
    if (frame.isEmpty())
        return std::nullopt;
    return frame;
}

void SystemCaptureEngines::pickTarget(WindowPickController::Completion completion)
{
    if (m_pick && m_pick->isPicking())
        return completion(std::nullopt);
    try {
        m_pick = std::make_unique<WindowPickController>();
    } catch (const std::exception &error) {
        AppLog::capture().error(QStringLiteral("Window pick failed: %1"),
                                QString::fromUtf8(error.what()));
        return completion(std::nullopt);
    }
    m_pick->start(std::move(completion));
}

void SystemCaptureEngines::start(const InputEventMonitor::Options &options,
                                 RetentionFloor retentionFloor, FrameRect frameRect)
{
    m_monitor->setRetentionFloorProvider(std::move(retentionFloor));
    m_monitor->setFrameRectProvider(std::move(frameRect));
    m_monitor->start(options);
}

void SystemCaptureEngines::stop(bool clearEvents)
{
    m_monitor->stop(clearEvents);
}

void SystemCaptureEngines::clearEvents()
{
    m_monitor->ring().clear();
}

bool SystemCaptureEngines::tapInstalled() const
{
    return m_monitor->tapInstalled();
}

void SystemCaptureEngines::setPaused(bool paused)
{
    m_monitor->setPaused(paused);
}

void SystemCaptureEngines::recordBugMark(double hostTime)
{
    m_monitor->recordBugMark(hostTime);
}

void SystemCaptureEngines::append(const InputEvent &event)
{
    m_monitor->ring().append(event);
}

bool SystemCaptureEngines::edit(const QUuid &id, const std::function<void(InputEvent &)> &change)
{
    return m_monitor->ring().edit(id, change);
}

QList<InputEvent> SystemCaptureEngines::eventsBetween(double start, double end) const
{
    return m_monitor->ring().eventsBetween(start, end);
}

} // namespace tollix
