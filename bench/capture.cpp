// Screen recording and clip export, next to ffmpeg doing the same work.
//
// Starts a private 1920x1080 Xvfb showing continuous motion, records it at
// 30 fps for 20 seconds through ScreenRecorder (10-second segments), then
// exports a 3-minute clip from a ring of 18 segments made from that
// recording. Then ffmpeg records the same display for 20 seconds with
// x11grab and libx264 -preset ultrafast into 10-second segments, and joins
// the same 18 segments with its concat demuxer and -c copy. Prints, for
// each: CPU seconds per recorded second, peak resident memory, and the
// seconds the export took.
//
//   ninja -C build bench_capture && build/bench/bench_capture

#include "capture/AvailableContent.h"
#include "capture/ExportedClip.h"
#include "capture/ScreenRecorder.h"
#include "platform/clock/HostClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

extern char **environ;

namespace {

using namespace tollix;

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int framesPerSecond = 30;
constexpr int recordSeconds = 20;
constexpr int ringSegments = 18;

// --- The moving picture (runs in a child process of its own) ---

int animate()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);
    std::printf("ready\n");
    std::fflush(stdout);
    const unsigned long colours[] = {0x204060, 0x40a0c0, 0xe0a020, 0x60c060, 0xc04040, 0xf0f0f0};
    for (int frame = 0;; ++frame) {
        // Bars scrolling sideways under a square that crosses the screen.
        const int bar = 120;
        for (int x = -bar; x < width; x += bar) {
            XSetForeground(display, gc, colours[((x + bar) / bar + frame / 8) % 6]);
            XFillRectangle(display, window, gc, x + (frame * 12) % bar, 0, bar, height);
        }
        XSetForeground(display, gc, 0xffffff);
        XFillRectangle(display, window, gc, (frame * 17) % width, (frame * 7) % height, 200, 200);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 / framesPerSecond));
    }
}

// --- Measuring ---

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double peakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

struct ChildCost
{
    int exitCode = -1;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
    double wallSeconds = 0;
};

// Runs a command to its end and reads what it cost from the kernel.
ChildCost run(const QStringList &command)
{
    std::vector<QByteArray> storage;
    for (const QString &part : command)
        storage.push_back(part.toLocal8Bit());
    std::vector<char *> arguments;
    for (QByteArray &part : storage)
        arguments.push_back(part.data());
    arguments.push_back(nullptr);
    ChildCost cost;
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0)
        return cost;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    cost.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    cost.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    cost.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    cost.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    return cost;
}

void runEventLoopFor(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(std::chrono::seconds(seconds), &loop, &QEventLoop::quit);
    loop.exec();
}

// 18 segments, 3 minutes, made by copying the full segments of a recording
// one after the other on the host clock.
QList<SegmentInfo> prepareRing(const QList<SegmentInfo> &recorded, const QString &directory)
{
    QList<SegmentInfo> full;
    for (const SegmentInfo &segment : recorded) {
        if (segment.endHost - segment.startHost >= 9.0)
            full.append(segment);
    }
    QList<SegmentInfo> ring;
    if (full.isEmpty())
        return ring;
    QDir().mkpath(directory);
    double start = 1000.0;
    for (int i = 0; i < ringSegments; ++i) {
        SegmentInfo copy = full[i % full.size()];
        const double length = copy.endHost - copy.startHost;
        copy.id = QUuid::createUuid();
        copy.url = QStringLiteral("%1/ring-%2.mp4").arg(directory).arg(i, 2, 10, QLatin1Char('0'));
        QFile::copy(full[i % full.size()].url, copy.url);
        copy.startHost = start;
        copy.endHost = start + length;
        start = copy.endHost + 1.0 / framesPerSecond;
        ring.append(copy);
    }
    return ring;
}

QString freeDisplay()
{
    int number = 200;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    return QStringLiteral(":%1").arg(number);
}

struct Result
{
    double cpuPerSecond = 0;
    double peakMegabytes = 0;
    double exportSeconds = 0;
};

void print(const char *name, const Result &result)
{
    std::printf("%-8s %26.3f %16.1f %22.2f\n", name, result.cpuPerSecond, result.peakMegabytes,
                result.exportSeconds);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--animate")
        return animate();
    QCoreApplication app(argc, argv);

    const QString display = freeDisplay();
    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"),
               {display, "-screen", "0", QStringLiteral("%1x%2x24").arg(width).arg(height),
                "-nolisten", "tcp", "-noreset"});
    qputenv("DISPLAY", display.toUtf8());
    QProcess animator;
    for (int attempt = 0; attempt < 100; ++attempt) {
        animator.start(QCoreApplication::applicationFilePath(), {"--animate"});
        animator.waitForFinished(100);
        if (animator.state() == QProcess::Running)
            break;
    }
    if (!animator.waitForReadyRead(5000)) {
        std::fprintf(stderr, "The moving picture did not start on %s\n", qPrintable(display));
        return 1;
    }

    QTemporaryDir work;
    std::printf("Recording %dx%d at %d fps for %d s on %s\n", width, height, framesPerSecond,
                recordSeconds, qPrintable(display));

    // Tollix
    ScreenRecorder::Options options;
    options.fps = framesPerSecond;
    options.segmentSeconds = 10;
    options.maxDimension = 1920;
    ScreenRecorder recorder(work.filePath("tollix"), options);
    const AvailableContent content = AvailableContent::read();
    const double baseline = peakResidentMegabytes();
    const double cpuBefore = processCpuSeconds();
    recorder.start(content.contentFilter(CaptureSource{content.displays.first()}), false);
    runEventLoopFor(recordSeconds);
    recorder.stop();
    Result tollix;
    tollix.cpuPerSecond = (processCpuSeconds() - cpuBefore) / recordSeconds;
    tollix.peakMegabytes = peakResidentMegabytes();
    const QList<SegmentInfo> recorded = recorder.store()->segments(-1e12, 1e12);
    qint64 frames = 0;
    for (const SegmentInfo &segment : recorded)
        frames += segment.frameCount;
    const QList<SegmentInfo> ring = prepareRing(recorded, work.filePath("ring"));
    if (ring.isEmpty()) {
        std::fprintf(stderr, "The recording has no full segment to build the ring from\n");
        return 1;
    }
    QElapsedTimer exportTimer;
    exportTimer.start();
    const ExportedClip clip = ExportedClip::exportNow(ring, work.filePath("tollix-clip.mp4"));
    tollix.exportSeconds = double(exportTimer.nsecsElapsed()) / 1e9;

    // ffmpeg
    QDir().mkpath(work.filePath("ffmpeg"));
    const ChildCost grab = run({"ffmpeg",
                                "-loglevel",
                                "error",
                                "-y",
                                "-f",
                                "x11grab",
                                "-framerate",
                                QString::number(framesPerSecond),
                                "-video_size",
                                QStringLiteral("%1x%2").arg(width).arg(height),
                                "-t",
                                QString::number(recordSeconds),
                                "-i",
                                display,
                                "-c:v",
                                "libx264",
                                "-preset",
                                "ultrafast",
                                "-f",
                                "segment",
                                "-segment_time",
                                "10",
                                "-reset_timestamps",
                                "1",
                                work.filePath("ffmpeg/seg%03d.mp4")});
    QFile list(work.filePath("ring.txt"));
    list.open(QIODevice::WriteOnly);
    for (const SegmentInfo &segment : ring)
        list.write(QStringLiteral("file '%1'\n").arg(segment.url).toUtf8());
    list.close();
    const ChildCost concat =
        run({"ffmpeg", "-loglevel", "error", "-y", "-f", "concat", "-safe", "0", "-i",
             list.fileName(), "-c", "copy", work.filePath("ffmpeg-clip.mp4")});
    Result ffmpeg;
    ffmpeg.cpuPerSecond = grab.cpuSeconds / recordSeconds;
    ffmpeg.peakMegabytes = grab.peakMegabytes;
    ffmpeg.exportSeconds = concat.wallSeconds;

    animator.kill();
    animator.waitForFinished();
    xvfb.kill();
    xvfb.waitForFinished();

    std::printf("Tollix: %lld segments, %lld frames (%.1f fps); process peak before recording "
                "%.1f MB; clip of %.1f s at %lldx%lld\n",
                qint64(recorded.size()), frames, double(frames) / recordSeconds, baseline,
                clip.durationSeconds, clip.width, clip.height);
    std::printf("ffmpeg: x11grab exit %d, concat exit %d\n\n", grab.exitCode, concat.exitCode);
    std::printf("%-8s %26s %16s %22s\n", "", "CPU s per recorded s", "peak RSS MB",
                "3-min export s");
    print("Tollix", tollix);
    print("ffmpeg", ffmpeg);
    return 0;
}
