#pragma once

#include "capture/RecorderError.h"
#include "capture/SegmentStore.h"
#include "platform/screen/ContentFilter.h"
#include "platform/screen/StreamConfiguration.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace tollix {

namespace platform {
class FrameStream;
class SerialQueue;
} // namespace platform

class SegmentWriter;

// Records one capture source continuously into the rolling ring of segment
// files. Frames, the half-second heartbeat, freezing and segment writing all
// run on one serial capture queue of the recorder's own; start, stop and the
// other calls are made from the main thread, where the recorder lives.
class ScreenRecorder : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        static constexpr qint64 defaultFps = 10;
        static constexpr qint64 defaultMaxDimension = 1920;
        static constexpr double defaultSegmentSeconds = 10.0;

        // Frames per second read from the screen and told to the encoder.
        qint64 fps = defaultFps;
        // Upper bound in pixels of the output's longer side.
        qint64 maxDimension = defaultMaxDimension;
        double segmentSeconds = defaultSegmentSeconds;
        // The footage the user wants to keep.
        double bufferSeconds = 300.0;
        bool showsCursor = true;
    };

    // The recorded window's or application's current frame, in root
    // coordinates; asked on the capture queue.
    using FrameRectProvider = std::function<std::optional<QRect>()>;
    // Told on the main thread when the stream stopped by itself.
    using StreamStoppedHandler = std::function<void(const RecorderError &error)>;
    // Told on the main thread when segments stop reaching the disk (with
    // why) and when they do again (none).
    using WriteHealthHandler = std::function<void(const std::optional<QString> &failure)>;
    // Makes the stream a recording reads, on the recorder's queue, shaped
    // by configuration.
    using StreamFactory = std::function<std::unique_ptr<platform::FrameStream>(
        platform::SerialQueue &queue, const platform::StreamConfiguration &configuration)>;

    // A frame rate, maximum dimension or segment length that is zero or
    // negative is replaced by its default.
    ScreenRecorder(QString bufferDirectory, Options options, QObject *parent = nullptr);
    // Stops a running recording first.
    ~ScreenRecorder() override;

    const Options &options() const { return m_options; }
    const QString &bufferDirectory() const { return m_bufferDirectory; }
    // The finished segments; the owner clears it after a recording.
    const std::shared_ptr<SegmentStore> &store() const { return m_store; }
    bool isRunning() const { return m_running; }
    // Set both before start().
    void setFrameRectProvider(FrameRectProvider provider);
    void setStreamStoppedHandler(StreamStoppedHandler handler);
    void setWriteHealthHandler(WriteHealthHandler handler);

    // Starts recording what filter shows. Throws RecorderError: a recording
    // already runs, the buffer folder cannot be made, or the stream cannot
    // start (then whatever the start had made is released again).
    void start(const platform::ContentFilter &filter, bool isWindowOrApp);
    // The same for a stream of another kind, whose pictures are
    // contentSize pixels.
    void start(const StreamFactory &makeStream, const QSize &contentSize, bool isWindowOrApp);
    // Stops the stream and files the open segment, and returns when both
    // are done; returns at once when not running.
    void stop();
    // Returns at once; the stream ends and the open segment is filed on the
    // capture queue, where stopped runs after them (also when nothing ran).
    void stop(std::function<void()> stopped);
    // Freezes or thaws the picture; takes effect on the capture queue.
    void setFrozen(bool frozen);
    // Returns when the open segment has been filed in the store or dropped.
    void finalizeCurrentSegment();
    // Returns at once; done runs on the capture queue once the open segment
    // has been filed in the store or dropped.
    void finalizeCurrentSegment(std::function<void()> done);
    // A still picture of the last started filter, without the pointer; for
    // another kind of stream the last frame written; null before any start.
    // Throws platform::ScreenError.
    QImage captureStill() const;

    // Whether delivered frames are dropped for the frozen picture; read on
    // the capture queue.
    bool isFrozen() const;
    // The pixel size the stream currently delivers.
    QSize outputSize() const;

    // The output size for content of width x height points: at least 2
    // pixels a side, the longer side at most maxDimension, both even.
    static QSize scaledOutputSize(double width, double height, double pixelScale,
                                  qint64 maxDimension);
    // Seconds of footage every heartbeat keeps: the buffer plus two
    // segments plus 30 seconds.
    static double keepSeconds(const Options &options);

private:
    platform::StreamConfiguration makeConfiguration(const QSize &size) const;
    std::unique_ptr<platform::FrameStream> takeStream();
    void releaseFailedStart();
    void handleFrame(const QImage &frame, const QRegion &changed, double presentationTime);
    void scheduleHeartbeat(quint64 generation);
    void heartbeatTick();
    void reconfigureIfNeeded(double width, double height);
    void handleStreamStopped(const QString &reason, quint64 recording);
    // On the capture queue: ends the stream, files the open segment and
    // releases the encoder, then runs ended.
    void endStream(std::function<void()> ended);

    const QString m_bufferDirectory;
    const Options m_options;
    const std::shared_ptr<SegmentStore> m_store;
    FrameRectProvider m_frameRectProvider;
    StreamStoppedHandler m_onStreamStopped;
    WriteHealthHandler m_onWriteHealth;
    std::atomic<bool> m_running{false};
    // Counts starts; a heartbeat or a stream report of an earlier recording
    // finds a different value and does nothing.
    std::atomic<quint64> m_recording{0};
    std::optional<platform::ContentFilter> m_currentFilter;

    // Touched on the capture queue only (and while no stream runs).
    std::unique_ptr<SegmentWriter> m_writer;
    std::unique_ptr<platform::FrameStream> m_stream;
    bool m_calibrated = false;
    QSize m_outputSize;
    bool m_isWindowOrApp = false;
    // X draws in pixels: one pixel per point.
    double m_pixelScale = 1.0;
    bool m_isFrozen = false;

    // Last, so that it goes first: its thread ends before the fields that
    // its jobs use.
    std::unique_ptr<platform::SerialQueue> m_queue;
};

} // namespace tollix
