#include "support/RecordingFakes.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace tollix::test {

void FakeRecorder::start(const AvailableContent &, const CaptureSource &source, bool)
{
    if (startError)
        throw *startError;
    started = source;
    running = true;
    if (segmentOnStart)
        addSegment(1, 2);
}

QFuture<void> FakeRecorder::stop()
{
    running = false;
    if (!holdsStop)
        return QtFuture::makeReadyFuture();
    heldStop.emplace();
    heldStop->start();
    return heldStop->future();
}

QFuture<void> FakeRecorder::finalizeCurrentSegment()
{
    ++finalizeCalls;
    return QtFuture::makeReadyFuture();
}

SegmentInfo FakeRecorder::addSegment(double start, double end)
{
    SegmentInfo segment;
    segment.id = QUuid::createUuid();
    QDir().mkpath(bufferDirectory);
    segment.url = bufferDirectory +
                  QStringLiteral("/segment-%1.mp4").arg(store->segments(-1e12, 1e12).size());
    QFile file(segment.url);
    if (file.open(QIODevice::WriteOnly))
        file.write("segment");
    segment.startHost = start;
    segment.endHost = end;
    segment.frameCount = 10;
    segment.width = 640;
    segment.height = 360;
    store->add(segment);
    return segment;
}

FakeCapture::FakeCapture()
{
    content.displays.append(
        DisplayItem{QStringLiteral("screen-0"), QStringLiteral("Main Screen"), true});
}

FakeCapture::~FakeCapture()
{
    // A listing still on its worker thread reads this fake: let it finish.
    std::unique_lock lock(m_loadMutex);
    m_loadsHeld = false;
    m_loadGate.notify_all();
    m_loadGate.wait(lock, [this] { return m_runningLoads == 0; });
}

AvailableContent FakeCapture::loadContent()
{
    std::unique_lock lock(m_loadMutex);
    ++loads;
    ++m_runningLoads;
    ++m_waitingLoads;
    // Bounded, so a listing made on the main thread by mistake fails the
    // test instead of hanging it.
    m_loadGate.wait_for(lock, defaultWaitLimit, [this] { return !m_loadsHeld; });
    --m_waitingLoads;
    const std::optional<QString> error = loadError;
    const AvailableContent listed = content;
    --m_runningLoads;
    m_loadGate.notify_all();
    if (error)
        throw std::runtime_error(error->toStdString());
    return listed;
}

void FakeCapture::holdLoads()
{
    const std::lock_guard lock(m_loadMutex);
    m_loadsHeld = true;
}

void FakeCapture::releaseLoads()
{
    const std::lock_guard lock(m_loadMutex);
    m_loadsHeld = false;
    m_loadGate.notify_all();
}

int FakeCapture::waitingLoads() const
{
    const std::lock_guard lock(m_loadMutex);
    return m_waitingLoads;
}

std::shared_ptr<RecordingEngine> FakeCapture::makeRecorder(const QString &bufferDirectory,
                                                           const ScreenRecorder::Options &made)
{
    options.append(made);
    last = std::make_shared<FakeRecorder>();
    last->bufferDirectory = bufferDirectory;
    last->startError = startError;
    last->segmentOnStart = segmentOnStart;
    return last;
}

ExportedClip FakeCapture::clipOf(const QList<SegmentInfo> &segments, const QString &output)
{
    ExportedClip clip;
    clip.url = output;
    clip.width = 640;
    clip.height = 360;
    clip.startHost = segments.first().startHost;
    for (const SegmentInfo &segment : segments) {
        const double duration = segment.endHost - segment.startHost;
        clip.map.append({segment.startHost, clip.durationSeconds, duration});
        clip.durationSeconds += duration;
    }
    return clip;
}

QFuture<ExportedClip> FakeCapture::exportClip(const QList<SegmentInfo> &segments,
                                              const QString &output)
{
    exported = segments;
    auto promise = std::make_shared<QPromise<ExportedClip>>();
    promise->start();
    QFuture<ExportedClip> future = promise->future();
    m_held.append({promise, segments, output});
    if (!holdExports)
        finishExports();
    return future;
}

void FakeCapture::finishExports()
{
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &export_ : held) {
        if (exportError) {
            export_.promise->setException(*exportError);
        } else {
            QFile file(export_.output);
            if (file.open(QIODevice::WriteOnly))
                file.write("clip");
            export_.promise->addResult(clipOf(export_.segments, export_.output));
        }
        export_.promise->finish();
    }
}

QFuture<bool> FakeCapture::writeThumbnail(const QString &, double, const QString &output)
{
    if (!thumbnails)
        return QtFuture::makeReadyFuture(false);
    QFile file(output);
    return QtFuture::makeReadyFuture(file.open(QIODevice::WriteOnly) && file.write("jpeg") == 4);
}

void FakeInput::recordBugMark(double hostTime)
{
    InputEvent mark;
    mark.id = QUuid::createUuid();
    mark.kind = InputEventKind::bugMark;
    mark.time = hostTime;
    events.append(mark);
}

QList<InputEvent> FakeInput::eventsBetween(double start, double end) const
{
    QList<InputEvent> found;
    for (const InputEvent &event : events) {
        if (event.endTime.value_or(event.time) >= start && event.time <= end)
            found.append(event);
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const InputEvent &a, const InputEvent &b) { return a.time < b.time; });
    return found;
}

} // namespace tollix::test
