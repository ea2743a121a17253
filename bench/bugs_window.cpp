// The bug list and the project sidebar over a library of 10,000 and of
// 50,000 captures, each in a fresh process: the time from building the two
// columns to their first paint, the resident memory, and the worst frame
// while the list scrolls from end to end, on a quiet machine and beside a
// running recording, and what one change of a capture and one new capture
// cost with the window open (the main thread's time, whether the list was
// reset, and the records copied). The recording is stood in for by ffmpeg
// encoding 1920x1080 at 30 frames a second with libx264, the work a screen recording gives the
// machine. Goals: worst frame under 33 ms beside a recording, and no growth after a scroll beyond
// the thumbnail cache's bound.
//
//   bench_bugs_window [--captures N]...

#include "support/BenchModel.h"
#include "support/BenchStores.h"

#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelBugsPort.h"
#include "storage/LibraryStore.h"
#include "ui/bugs/BugListModel.h"
#include "ui/bugs/BugListView.h"
#include "ui/bugs/ProjectSidebar.h"
#include "ui/bugs/RecordingToolbar.h"
#include "ui/bugs/ThumbnailCache.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tollix;

namespace {

using bench::residentMegabytes;

// Stands in for a screen recording running beside the window: the same
// encoder at the same size and rate, for as long as it lives.
class RecordingLoad
{
public:
    RecordingLoad()
    {
        m_ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_ffmpeg.start(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-re"),
                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc2=size=1920x1080:rate=30"), QStringLiteral("-c:v"),
                        QStringLiteral("libx264"), QStringLiteral("-preset"),
                        QStringLiteral("veryfast"), QStringLiteral("-f"), QStringLiteral("null"),
                        QStringLiteral("-")});
        m_started = m_ffmpeg.waitForStarted();
        // Encoding in earnest before the scroll starts.
        m_ffmpeg.waitForFinished(2000);
    }
    ~RecordingLoad()
    {
        m_ffmpeg.kill();
        m_ffmpeg.waitForFinished();
    }
    bool isRunning() const { return m_started && m_ffmpeg.state() == QProcess::Running; }

private:
    QProcess m_ffmpeg;
    bool m_started = false;
};

// Every capture has a thumbnail file: links to a few pictures, so the
// library is quick to make yet each row decodes a file of its own. One
// project holds every capture: the list shows all 10,000.
void fill(AppModel &model, const LibraryStore &store, const QString &pictures, int captures)
{
    QStringList images;
    for (int i = 0; i < 8; ++i) {
        QImage image(256, 160, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 45, 80, 230));
        QPainter painter(&image);
        painter.fillRect(QRect(16, 16, 200, 24), Qt::white);
        painter.end();
        images.append(QDir(pictures).filePath(QStringLiteral("thumb-%1.jpg").arg(i)));
        image.save(images.last(), "JPG");
    }

    int made = 0;
    bench::ModelShape shape;
    shape.oneProject = true;
    shape.captures = captures;
    shape.finish = [&](BugCapture &capture, const Session &session, int c) {
        capture.status = c % 3 == 0   ? BugStatus::savedForLater()
                         : c % 3 == 1 ? BugStatus::queued()
                                      : BugStatus::analyzed();
        capture.comment = capture.comment + QStringLiteral(": the total is off after the coupon "
                                                           "was removed");
        capture.eventCount = c;
        capture.thumbnailFileName = QStringLiteral("thumbnail.jpg");
        const QString folder = *store.bugFolderPath(capture, session);
        QDir().mkpath(folder);
        QFile::link(images[made++ % images.size()], folder + QStringLiteral("/thumbnail.jpg"));
    };
    bench::fillModel(model, shape);
}

// The machine's load over the last minute: timings only compare at a
// like load.
QByteArray loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    if (!load.open(QIODevice::ReadOnly))
        return "unknown";
    return load.readAll().split(' ').first();
}

// The processor time the calling thread has used, in milliseconds: what it
// spent working, not waiting for the processor.
double threadBusyMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Figures
{
    double median = 0;
    double p99 = 0;
    double worst = 0;
};

Figures figuresOf(std::vector<double> times)
{
    if (times.empty())
        return {};
    std::sort(times.begin(), times.end());
    const auto at = [&times](double fraction) {
        return times[std::min(times.size() - 1, size_t(fraction * double(times.size())))];
    };
    return {at(0.5), at(0.99), times.back()};
}

// The bytes of the records a write to the library's captures copies: all of
// them when anything else holds a share of the list, none otherwise.
qint64 bytesAWriteCopies(const QList<CaptureSummary> &captures)
{
    return captures.isDetached() ? 0 : captures.size() * qint64(sizeof(CaptureSummary));
}

// Counts the paints of the object it watches.
class PaintCounter final : public QObject
{
public:
    int count = 0;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

int runOnce(int captures)
{
    bench::BenchStores stores;
    QTemporaryDir &folder = stores.folder;
    AppSettings &settings = stores.settings;
    LibraryStore &store = stores.store;
    AppModel model(settings, store, AppModel::Services{});
    fill(model, store, folder.path(), captures);
    ModelBugsPort port(model);

    // The running application has its fonts loaded long before the window
    // opens; load them here too, outside the measurement.
    {
        QLabel warmUp(QStringLiteral("Tollix"));
        warmUp.grab();
    }
    const double before = residentMegabytes();
    std::printf("load average: %s\n", loadAverage().constData());

    // The window's toolbar counts the captures in progress: off screen here,
    // it hears each change as in the window.
    const RecordingToolbar toolbar(model.library(), model.activeRecording(), settings, port, {});
    QElapsedTimer timer;
    timer.start();
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    SidebarFooterController::Lookups lookups;
    lookups.hasCredential = [](KeychainStore::Key) { return false; };
    lookups.agentUsable = [](const QString &, const QString &) { return true; };
    layout->addWidget(new ProjectSidebar(model.library(), model.activeRecording(), settings,
                                         model.bugList(), model.projectsController(), port,
                                         lookups));
    const double sidebarBuilt = timer.nsecsElapsed() / 1e6;
    auto *list =
        new BugListView(model.library(), model.activeRecording(), settings, model.bugList(), port);
    layout->addWidget(list, 1);
    const double listBuilt = timer.nsecsElapsed() / 1e6;
    window.resize(900, 700);
    const QPixmap first = window.grab();
    const double open = timer.nsecsElapsed() / 1e6;
    std::printf("open over %d captures, to the first paint: %.1f ms (goal under 300 ms)\n",
                captures, open);
    std::printf("  sidebar %.1f ms, list %.1f ms, layout and paint %.1f ms\n", sidebarBuilt,
                listBuilt - sidebarBuilt, open - listBuilt);
    std::fflush(stdout);

    // End to end, a frame per step of half the view, letting decoded
    // thumbnails arrive between frames as the event loop would. A hidden
    // window is painted by grabbing it, which also sends it resize events
    // and so lays the list out again on every frame; a shown one paints
    // through its backing store, as the running application does. Both are
    // measured: the first compares with earlier runs, the second is the
    // frame the user sees.
    QScrollBar *bar = list->listView()->verticalScrollBar();
    QWidget *viewport = list->listView()->viewport();
    PaintCounter paints;
    viewport->installEventFilter(&paints);
    const auto scroll = [&](bool shown, const char *beside) {
        const int step = std::max(1, viewport->height() / 2);
        std::vector<double> frames;
        std::vector<double> busy;
        double worst = 0;
        double worstEvents = 0;
        double worstBusy = 0;
        int worstFrame = 0;
        paints.count = 0;
        for (int value = 0; value <= bar->maximum(); value += step) {
            timer.restart();
            const double busyBefore = threadBusyMs();
            bar->setValue(value);
            QCoreApplication::processEvents();
            const double events = timer.nsecsElapsed() / 1e6;
            if (!shown)
                viewport->grab();
            const double frame = timer.nsecsElapsed() / 1e6;
            const double worked = threadBusyMs() - busyBefore;
            if (frame > worst) {
                worst = frame;
                worstEvents = events;
                worstBusy = worked;
                worstFrame = int(frames.size());
            }
            frames.push_back(frame);
            busy.push_back(worked);
        }
        const Figures wall = figuresOf(frames);
        const Figures onMain = figuresOf(busy);
        std::printf("scroll end to end, %s, %s, %zu frames (%d painted): median %.2f ms, p99 "
                    "%.2f ms, worst %.2f ms (goal under 16 ms, under 33 ms beside a recording)\n",
                    shown ? "shown window" : "grabbed", beside, frames.size(), paints.count,
                    wall.median, wall.p99, wall.worst);
        // The main thread's own time, which the machine's other work does
        // not lengthen.
        std::printf("  main thread per frame: median %.2f ms, p99 %.2f ms, worst %.2f ms\n",
                    onMain.median, onMain.p99, onMain.worst);
        // Which frame, and whether its time went to events (arriving
        // thumbnails, the scroll, a shown window's paint) or to grabbing,
        // and how much of it the main thread worked.
        std::printf("  worst is frame %d: events %.2f ms, grab %.2f ms, main thread %.2f ms\n",
                    worstFrame, worstEvents, wall.worst - worstEvents, worstBusy);
        std::fflush(stdout);
    };
    scroll(false, "quiet");
    paints.count = 0;
    window.show();
    bar->setValue(0);
    QElapsedTimer waited;
    waited.start();
    while (paints.count == 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    const double painted = waited.nsecsElapsed() / 1e6;
    // The window server is still putting the new window on screen after its
    // first paint, and the first scroll would wait for it: that time belongs
    // to showing the window, so it is reported on its own line and the
    // scroll starts once the server has caught up, as a user's would.
    QGuiApplication::sync();
    std::printf("shown: first paint after %.1f ms, on screen after %.1f ms\n", painted,
                waited.nsecsElapsed() / 1e6);
    std::fflush(stdout);
    scroll(true, "quiet");
    const double scrolled = residentMegabytes();

    // What one change costs with the window open: a shown capture's status
    // moves on in memory, as an analysis moves it (the write of its file is
    // the library's either way), and the window paints it; then a new
    // capture arrives.
    {
        CaptureLibrary &library = model.library();
        const auto &rows = *static_cast<const BugListModel *>(list->listView()->model());
        const int top = std::max(0, list->listView()->indexAt(QPoint(4, 4)).row());
        std::vector<double> busy;
        std::vector<double> wall;
        qint64 copied = 0;
        const int changes = 40;
        for (int i = 0; i < changes; ++i) {
            BugCapture changed = rows.capture(std::min(top + i % 8, rows.rowCount() - 1)).whole();
            changed.status =
                changed.status == BugStatus::queued() ? BugStatus::analyzed() : BugStatus::queued();
            copied += bytesAWriteCopies(library.bugs());
            timer.restart();
            const double busyBefore = threadBusyMs();
            library.storeBugInPlace(changed);
            QCoreApplication::processEvents();
            wall.push_back(timer.nsecsElapsed() / 1e6);
            busy.push_back(threadBusyMs() - busyBefore);
        }
        const Figures onMain = figuresOf(busy);
        const Figures toPainted = figuresOf(wall);
        std::printf("one capture changed with the window open, %d changes: main thread median "
                    "%.2f ms, worst %.2f ms; to painted median %.2f ms, worst %.2f ms; records "
                    "copied per change %.1f MB (goal none)\n",
                    changes, onMain.median, onMain.worst, toPainted.median, toPainted.worst,
                    double(copied) / changes / 1024.0 / 1024.0);

        // New captures arrive one by one, as marks do during a test session,
        // each after the newest.
        busy.clear();
        wall.clear();
        copied = 0;
        int resets = 0;
        const QMetaObject::Connection countResets =
            QObject::connect(&rows, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
        const int arrivals = 20;
        for (int i = 0; i < arrivals; ++i) {
            BugCapture arrived = rows.capture(rows.rowCount() - 1).whole();
            arrived.id = QUuid::createUuid();
            arrived.number += 1;
            arrived.createdAt = arrived.createdAt.addSecs(1);
            copied += bytesAWriteCopies(library.bugs());
            timer.restart();
            const double busyBefore = threadBusyMs();
            library.addBug(arrived);
            QCoreApplication::processEvents();
            wall.push_back(timer.nsecsElapsed() / 1e6);
            busy.push_back(threadBusyMs() - busyBefore);
        }
        QObject::disconnect(countResets);
        const Figures addOnMain = figuresOf(busy);
        const Figures addToPainted = figuresOf(wall);
        std::printf("one new capture with the window open, %d captures: main thread median "
                    "%.2f ms, worst %.2f ms; to painted median %.2f ms, worst %.2f ms; list "
                    "resets %d (goal none); records copied per capture %.1f MB\n",
                    arrivals, addOnMain.median, addOnMain.worst, addToPainted.median,
                    addToPainted.worst, resets, double(copied) / arrivals / 1024.0 / 1024.0);
        std::fflush(stdout);
    }
    {
        const RecordingLoad recording;
        bar->setValue(0);
        QCoreApplication::processEvents();
        scroll(true, recording.isRunning() ? "beside a recording" : "no recording (no ffmpeg)");
    }
    std::printf("resident memory: %.0f MB with the library, %.0f MB after a scroll, %.0f MB "
                "after another (the thumbnail cache holds at most %.0f MB)\n",
                before, scrolled, residentMegabytes(), ThumbnailCache::costLimit / 1024.0 / 1024.0);
    return first.isNull() ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffScreenUnlessAsked();
    QApplication app(argc, argv);
    QStringList arguments = app.arguments();
    const QList<int> counts = bench::captureCounts(arguments);
    if (counts.size() == 1)
        return runOnce(counts.first());
    // Each size in a process of its own, so one's memory does not weigh on
    // the other's.
    int status = 0;
    for (const int count : counts) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--captures"), QString::number(count)});
        run.waitForFinished(-1);
        status |= run.exitCode();
    }
    return status;
}
