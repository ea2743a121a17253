#include "app/recording/SystemCaptureEngines.h"

#include "capture/LeftoverSegments.h"
#include "input/EventJournal.h"
#include "input/EventRing.h"
#include "model/AppLog.h"
#include "platform/media/FrameGrabber.h"
#include "platform/pipewire/PipeWireStream.h"
#include "platform/portal/ScreenCastSession.h"
#include "platform/screen/DesktopSession.h"
#include "storage/LibraryStore.h"

#include <QPointer>
#include <QPromise>
#include <QtConcurrent>

namespace tollix {

namespace {

constexpr int thumbnailSize = 640;

// The size a share is recorded at when the desktop does not say.
constexpr QSize unknownShareSize(1920, 1080);

class ScreenRecordingEngine final : public RecordingEngine
{
public:
    ScreenRecordingEngine(const QString &bufferDirectory, const ScreenRecorder::Options &options,
                          bool sharesThroughDesktop)
        : m_recorder(bufferDirectory, options), m_sharesThroughDesktop(sharesThroughDesktop)
    {}

    ~ScreenRecordingEngine() override
    {
        // The recorder's stream reads the share's remote: it ends first.
        m_recorder.stop();
    }

    void setScreenShareToken(const QString &token,
                             std::function<void(const QString &token)> keep) override
    {
        m_shareToken = token;
        m_keepShareToken = std::move(keep);
    }

    void start(const AvailableContent &content, const CaptureSource &source, bool) override
    {
        if (m_sharesThroughDesktop)
            return askForShare();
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
    QFuture<void> stop() override
    {
        m_asking = false;
        auto stopped = std::make_shared<QPromise<void>>();
        stopped->start();
        QFuture<void> future = stopped->future();
        // The recorder's stream reads the share's remote: the share closes
        // once the stream has ended.
        if (m_share)
            m_closingShare = std::move(m_share);
        m_recorder.stop([this, stopped] {
            stopped->finish();
            QMetaObject::invokeMethod(&m_context, [this] { m_closingShare.reset(); });
        });
        return future;
    }
    bool isRunning() const override { return m_asking || m_recorder.isRunning(); }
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
        m_onStreamStopped = handler;
        m_recorder.setStreamStoppedHandler([this, handler](const RecorderError &error) {
            m_share.reset();
            handler(error.description());
        });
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
    // The desktop's dialog may stay up as long as the user likes: the
    // recording counts as started meanwhile, and a refusal or failure ends
    // it as a stream that stopped by itself would.
    void askForShare()
    {
        platform::ScreenCastRequest request;
        request.restoreToken = m_shareToken;
        m_asking = true;
        platform::ScreenCastSession::open(
            request,
            [this](std::unique_ptr<platform::ScreenCastSession> share, const QString &error,
                   bool cancelled) {
                if (!m_asking)
                    return;
                m_asking = false;
                if (!share)
                    return endShare(cancelled ? QStringLiteral("The screen share was cancelled.")
                                              : error);
                recordShare(std::move(share));
            },
            &m_context);
    }

    void recordShare(std::unique_ptr<platform::ScreenCastSession> share)
    {
        if (m_keepShareToken)
            m_keepShareToken(share->restoreToken());
        const int remote = share->pipeWireFd();
        const quint32 node = share->nodeId();
        const QSize size = share->size().isEmpty() ? unknownShareSize : share->size();
        const bool window = share->sourceType() == platform::ScreenCastRequest::window;
        QObject::connect(share.get(), &platform::ScreenCastSession::closed, &m_context, [this] {
            if (!m_share)
                return;
            m_recorder.stop([] {});
            endShare(QStringLiteral("The desktop ended the screen share."));
        });
        m_share = std::move(share);
        try {
            m_recorder.start(
                [remote, node](platform::SerialQueue &queue,
                               const platform::StreamConfiguration &configuration) {
                    return std::make_unique<platform::PipeWireStream>(queue, remote, node,
                                                                      configuration);
                },
                size, window);
        } catch (const RecorderError &error) {
            endShare(error.description());
        }
    }

    void endShare(const QString &reason)
    {
        m_share.reset();
        AppLog::capture().error(QStringLiteral("Screen share ended: %1"), logPublic(reason));
        if (m_onStreamStopped)
            m_onStreamStopped(reason);
    }

    ScreenRecorder m_recorder;
    const bool m_sharesThroughDesktop;
    QString m_shareToken;
    std::function<void(const QString &)> m_keepShareToken;
    StreamStoppedHandler m_onStreamStopped;
    bool m_asking = false;
    // Receives the portal's answers; they go with the engine.
    QObject m_context;
    std::unique_ptr<platform::ScreenCastSession> m_share;
    // A stopped recording's share, until its stream has ended.
    std::unique_ptr<platform::ScreenCastSession> m_closingShare;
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
    return std::make_shared<ScreenRecordingEngine>(bufferDirectory, options,
                                                   desktopChoosesSource());
}

bool SystemCaptureEngines::desktopChoosesSource() const
{
    return platform::desktopSession() == platform::DesktopSession::wayland;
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

void SystemCaptureEngines::setJournalPath(const QString &path)
{
    m_monitor->ring().setJournal(path.isEmpty() ? nullptr : std::make_shared<EventJournal>(path));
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
