#pragma once

#include "app/browser/BrowserBridge.h"
#include "app/markup/MarkupOverlays.h"
#include "app/recording/RecordingEngines.h"

#include <QHash>
#include <QPromise>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace tollix::test {

// A recorder whose segments the test adds; a start fails with startError.
class FakeRecorder final : public RecordingEngine
{
public:
    void start(const AvailableContent &, const CaptureSource &source, bool) override;
    void setScreenShareToken(const QString &token,
                             std::function<void(const QString &token)> keep) override
    {
        shareToken = token;
        keepShareToken = std::move(keep);
    }
    QFuture<void> stop() override;
    bool isRunning() const override { return running; }
    std::shared_ptr<SegmentStore> segments() const override { return store; }
    QFuture<void> finalizeCurrentSegment() override;
    void setStreamStoppedHandler(StreamStoppedHandler handler) override
    {
        onStreamStopped = std::move(handler);
    }
    void setWriteHealthHandler(WriteHealthHandler handler) override
    {
        onWriteHealth = std::move(handler);
    }
    void setFrozen(bool value) override { frozen = value; }
    QFuture<QImage> snapshot() override { return QtFuture::makeReadyFuture(still); }

    // Adds a finished segment from start to end (host seconds), with a file.
    SegmentInfo addSegment(double start, double end);

    std::optional<RecorderError> startError;
    std::optional<CaptureSource> started;
    QString shareToken;
    std::function<void(const QString &token)> keepShareToken;
    bool running = false;
    // A successful start files one segment at once.
    bool segmentOnStart = false;
    int finalizeCalls = 0;
    // A stop finishes at once unless the test holds it: then it finishes
    // when the test finishes heldStop.
    bool holdsStop = false;
    std::optional<QPromise<void>> heldStop;
    bool frozen = false;
    // What a snapshot gives; a null image is a failed one.
    QImage still{64, 36, QImage::Format_RGB32};
    std::shared_ptr<SegmentStore> store = std::make_shared<SegmentStore>();
    StreamStoppedHandler onStreamStopped;
    WriteHealthHandler onWriteHealth;
    QString bufferDirectory;
};

// Content with one display; recorders that are FakeRecorders; exports that
// join the segments' times back to back, at once or when the test says.
class FakeCapture final : public CaptureEngines
{
public:
    FakeCapture();
    ~FakeCapture() override;
    // Runs on a worker thread: set content and loadError while no listing runs.
    AvailableContent loadContent() override;
    bool desktopChoosesSource() const override { return desktopChooses; }
    std::shared_ptr<RecordingEngine> makeRecorder(const QString &bufferDirectory,
                                                  const ScreenRecorder::Options &options) override;
    QFuture<ExportedClip> exportClip(const QList<SegmentInfo> &segments,
                                     const QString &output) override;
    QFuture<bool> writeThumbnail(const QString &clip, double clipTime,
                                 const QString &output) override;
    // The segments the test left in leftovers, whatever the folder holds.
    QFuture<QList<SegmentInfo>> leftoverSegments(const QString &bufferDirectory) override
    {
        leftoverFolders.append(bufferDirectory);
        return QtFuture::makeReadyFuture(leftovers);
    }
    std::optional<QRect> frameRect(const AvailableContent &, const CaptureSource &) override
    {
        return frame;
    }
    // Holds the completion until the test answers with pick().
    void pickTarget(WindowPickController::Completion completion) override
    {
        ++picks;
        pickCompletion = std::move(completion);
    }
    void pick(const std::optional<WindowPickController::Target> &target)
    {
        std::exchange(pickCompletion, nullptr)(target);
    }

    // The clip exportClip makes from segments.
    static ExportedClip clipOf(const QList<SegmentInfo> &segments, const QString &output);
    // Finishes the held exports, oldest first.
    void finishExports();
    // While held, every loadContent waits for releaseLoads (at most the
    // tests' wait limit), so a test can see what goes on while the screen
    // is being listed.
    void holdLoads();
    void releaseLoads();
    // How many listings are waiting for releaseLoads.
    int waitingLoads() const;

    AvailableContent content;
    // A desktop that asks what to share itself (a Wayland session).
    bool desktopChooses = false;
    std::optional<QString> loadError;
    std::optional<RecorderError> startError;
    std::optional<RecorderError> exportError;
    bool holdExports = false;
    bool segmentOnStart = false;
    bool thumbnails = true;
    std::atomic<int> loads = 0;
    std::optional<QRect> frame = QRect(0, 0, 1920, 1080);
    int picks = 0;
    WindowPickController::Completion pickCompletion;
    QList<ScreenRecorder::Options> options;
    std::shared_ptr<FakeRecorder> last;
    // Pins of the segments in each export while it ran.
    QList<SegmentInfo> exported;
    QList<SegmentInfo> leftovers;
    QStringList leftoverFolders;

private:
    struct Held
    {
        std::shared_ptr<QPromise<ExportedClip>> promise;
        QList<SegmentInfo> segments;
        QString output;
    };
    QList<Held> m_held;
    mutable std::mutex m_loadMutex;
    std::condition_variable m_loadGate;
    bool m_loadsHeld = false;
    int m_waitingLoads = 0;
    int m_runningLoads = 0;
};

// Keeps every event; marks become bugMark events. Selects events like the
// real ring: by overlap with the range.
class FakeInput final : public InputLog
{
public:
    void start(const InputEventMonitor::Options &options, RetentionFloor floor,
               FrameRect frame) override
    {
        running = true;
        startOptions = options;
        retentionFloor = std::move(floor);
        frameRect = std::move(frame);
    }
    void stop(bool clear) override
    {
        running = false;
        if (clear)
            events.clear();
    }
    void clearEvents() override { events.clear(); }
    bool tapInstalled() const override { return tap; }
    void setPaused(bool value) override { paused = value; }
    void recordBugMark(double hostTime) override;
    void append(const InputEvent &event) override { events.append(event); }
    bool edit(const QUuid &id, const std::function<void(InputEvent &)> &change) override
    {
        for (auto event = events.rbegin(); event != events.rend(); ++event) {
            if (event->id == id) {
                change(*event);
                return true;
            }
        }
        return false;
    }
    QList<InputEvent> eventsBetween(double start, double end) const override;

    bool running = false;
    bool tap = true;
    bool paused = false;
    std::optional<InputEventMonitor::Options> startOptions;
    RetentionFloor retentionFloor;
    FrameRect frameRect;
    QList<InputEvent> events;
};

// Stands in for the debugging browser: keeps the hooks for the test to call
// and answers with what the test set.
class FakeBrowserBridge final : public BrowserBridge
{
public:
    void setHooks(CDPDispatcher::Hooks value) override { hooks = std::move(value); }
    void start(int port) override
    {
        running = true;
        startedPorts.append(port);
    }
    void stop() override
    {
        running = false;
        ++stops;
    }
    std::optional<QString> lastURL() const override { return url; }
    std::optional<QString> browserVersion() const override { return version; }
    QFuture<bool> chromiumBrowserRunning() const override
    {
        return QtFuture::makeReadyFuture(browserRuns);
    }
    QFuture<std::optional<DebuggingBrowser>> installedBrowser() const override
    {
        return QtFuture::makeReadyFuture(installed);
    }
    // Answers as endpointAnswers says when asked, or, while holdEndpoint is
    // set, once the test answers that question (answerEndpoint, by the
    // question's place in endpointPorts).
    QFuture<bool> debuggingEndpointAnswers(int port) const override
    {
        endpointPorts.append(port);
        auto held = std::make_shared<QPromise<bool>>();
        held->start();
        heldEndpoints.append(held);
        if (!holdEndpoint) {
            held->addResult(endpointAnswers);
            held->finish();
        }
        return held->future();
    }
    void answerEndpoint(qsizetype question, bool answers)
    {
        heldEndpoints[question]->addResult(answers);
        heldEndpoints[question]->finish();
    }
    QFuture<std::optional<ElementHit>> resolveElement(double screenX, double screenY) override
    {
        probes.append({screenX, screenY});
        return QtFuture::makeReadyFuture(element);
    }

    CDPDispatcher::Hooks hooks;
    bool running = false;
    QList<int> startedPorts;
    int stops = 0;
    std::optional<QString> url;
    std::optional<QString> version;
    bool browserRuns = false;
    std::optional<DebuggingBrowser> installed;
    bool endpointAnswers = false;
    bool holdEndpoint = false;
    mutable QList<int> endpointPorts;
    mutable QList<std::shared_ptr<QPromise<bool>>> heldEndpoints;
    QList<QPointF> probes;
    std::optional<ElementHit> element;
};

// Keeps what the model asked the overlays to show.
class FakeMarkup final : public MarkupOverlays
{
public:
    void setDrawingHooks(DrawingHooks value) override { hooks = std::move(value); }
    void showDrawing() override { drawingShown = true; }
    void hideDrawing() override { drawingShown = false; }
    void clearDrawing() override
    {
        ++clears;
        shapes.clear();
    }
    QList<DrawnShape> shapesBetween(double start, double end) const override
    {
        QList<DrawnShape> found;
        for (const DrawnShape &drawn : shapes) {
            if (drawn.bornHost >= start && drawn.bornHost <= end)
                found.append(drawn);
        }
        return found;
    }
    void setDrawingPassive(bool value) override { passive = value; }
    void setPinNewStrokes(bool value) override { pinNewStrokes = value; }
    void setErasing(bool value) override { erasing = value; }
    void pinVisibleStrokes() override { ++pinVisibleCalls; }
    void unpinAll() override { ++unpinAllCalls; }
    void undoDrawing() override { ++undoCalls; }
    void setNoteSelector(const QUuid &id, const QString &selector) override
    {
        noteSelectors.insert(id, selector);
    }
    void showFreeze(const QImage &image, const QRect &frame) override
    {
        freezeImage = image;
        freezeFrame = frame;
    }
    void hideFreeze() override
    {
        freezeImage = QImage();
        freezeFrame.reset();
    }

    DrawingHooks hooks;
    bool drawingShown = false;
    bool passive = false;
    bool erasing = false;
    int pinVisibleCalls = 0;
    int unpinAllCalls = 0;
    int undoCalls = 0;
    QHash<QUuid, QString> noteSelectors;
    bool pinNewStrokes = false;
    int clears = 0;
    QList<DrawnShape> shapes;
    QImage freezeImage;
    std::optional<QRect> freezeFrame;
};

} // namespace tollix::test
