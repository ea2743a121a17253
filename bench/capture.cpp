// The rolling screen recording next to ffmpeg doing the same work.
//
// For each of three kinds of content on a private 1920x1080 Xvfb (a still
// screen; a 400x300 window changing every frame on a still screen; motion
// over the whole screen) it records for 60 seconds at 30 fps in 10-second
// segments: Tollix's ScreenRecorder, then ffmpeg -f x11grab with libx264 at
// -preset ultrafast, then at -preset veryfast. Each recorder runs in a
// process of its own; the kernel tells its CPU time and peak memory (Tollix's
// CPU time counts from the start of the recording to its stop). Prints,
// for each: CPU seconds per recorded second, peak resident MB, frames
// written per second (ffprobe), MB of video per minute, and Tollix's ratios
// to each peer. Then resident memory of a Tollix recording of motion after
// 60 s and, with --long, after 600 s.
//
//   ninja -C build bench_capture && build/bench/bench_capture [--seconds 60] [--long]
//
// --memory-only skips the side-by-side runs.
//
// --sweep measures the encoder settings instead: each kind of content is
// taken from the screen for a few seconds as raw pictures, then encoded
// with ffmpeg's libx264 under each candidate setting at the bit rate the
// recorder asks for (High profile, a key frame every 2 seconds, no
// B-frames). Prints CPU seconds per second of pictures (reading the raw
// pictures subtracted), MB per minute and SSIM against the raw pictures.

#include "capture/AvailableContent.h"
#include "capture/ScreenRecorder.h"
#include "platform/clock/HostClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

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

// --- The pictures (each runs in a child process of its own) ---

const unsigned long colours[] = {0x204060, 0x40a0c0, 0xe0a020, 0x60c060, 0xc04040, 0xf0f0f0};

Window fullScreenWindow(Display *display, int x, int y, int w, int h)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), x, y, unsigned(w), unsigned(h), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(display, window);
    return window;
}

void drawBars(Display *display, Window window, GC gc, int frame, int w, int h)
{
    const int bar = 120;
    for (int x = -bar; x < w; x += bar) {
        XSetForeground(display, gc, colours[((x + bar) / bar + frame / 8) % 6]);
        XFillRectangle(display, window, gc, x + (frame * 12) % bar, 0, bar, unsigned(h));
    }
}

int animate(const QByteArray &kind)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Window screen = fullScreenWindow(display, 0, 0, width, height);
    GC gc = XCreateGC(display, screen, 0, nullptr);
    drawBars(display, screen, gc, 0, width, height);
    Window small = 0;
    if (kind == "window")
        small = fullScreenWindow(display, 760, 390, 400, 300);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    // Paced by the clock, so the picture changes 30 times a second however
    // long drawing takes.
    auto next = std::chrono::steady_clock::now();
    for (int frame = 1;; ++frame) {
        if (kind == "motion") {
            // Bars scrolling sideways under a square that crosses the screen.
            drawBars(display, screen, gc, frame, width, height);
            XSetForeground(display, gc, 0xffffff);
            XFillRectangle(display, screen, gc, (frame * 17) % width, (frame * 7) % height, 200,
                           200);
        } else if (kind == "window") {
            drawBars(display, small, gc, frame, 400, 300);
            XSetForeground(display, gc, 0xffffff);
            XFillRectangle(display, small, gc, (frame * 9) % 400, (frame * 5) % 300, 60, 60);
        }
        XSync(display, False);
        next += std::chrono::microseconds(1000000 / framesPerSecond);
        std::this_thread::sleep_until(next);
    }
}

// --- Tollix in a process of its own ---

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void runEventLoopFor(double seconds)
{
    QEventLoop loop;
    // A coarse timer may end up to 5 % early, which would shorten the recording.
    QTimer::singleShot(std::chrono::milliseconds(qint64(seconds * 1000)), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    loop.exec();
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Records the display for seconds into directory, keeping every segment;
// prints resident memory after 60 s and at the end, and the CPU time of the
// recording itself (from start to stop, without starting the process).
int record(int argc, char **argv, const QString &directory, double seconds)
{
    QCoreApplication app(argc, argv);
    ScreenRecorder::Options options;
    options.fps = framesPerSecond;
    options.segmentSeconds = 10;
    options.bufferSeconds = seconds + 60;
    ScreenRecorder recorder(directory, options);
    const AvailableContent content = AvailableContent::read();
    const double cpuBefore = processCpuSeconds();
    const double started = platform::hostTimeSeconds();
    recorder.start(content.contentFilter(CaptureSource{content.displays.first()}), false);
    runEventLoopFor(std::min(seconds, 60.0));
    std::printf("rss %.0f %.1f\n", std::min(seconds, 60.0), residentMegabytes());
    if (seconds > 60) {
        runEventLoopFor(seconds - 60);
        std::printf("rss %.0f %.1f\n", seconds, residentMegabytes());
    }
    const double stopped = platform::hostTimeSeconds();
    recorder.stop();
    std::printf("cpu %.3f\n", processCpuSeconds() - cpuBefore);
    // Where the footage starts and ends against the recording's start and
    // stop, and how many frames each segment holds: frames that go missing
    // at the start, the end or between segments show here.
    for (const SegmentInfo &segment : recorder.store()->segments(-1e12, 1e12))
        std::printf("segment %.3f %.3f %lld\n", segment.startHost - started,
                    segment.endHost - started, static_cast<long long>(segment.frameCount));
    std::printf("stopped %.3f\n", stopped - started);
    std::fflush(stdout);
    return 0;
}

// --- Measuring ---

struct Cost
{
    int exitCode = -1;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
    QByteArray output;
};

// Runs a command to its end and reads what it cost from the kernel.
Cost run(const QStringList &command)
{
    std::vector<QByteArray> storage;
    for (const QString &part : command)
        storage.push_back(part.toLocal8Bit());
    std::vector<char *> arguments;
    for (QByteArray &part : storage)
        arguments.push_back(part.data());
    arguments.push_back(nullptr);
    Cost cost;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return cost;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return cost;
    }
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        cost.output.append(buffer, got);
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    cost.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    cost.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    cost.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    return cost;
}

qint64 packetsIn(const QString &file)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                 "stream=nb_read_packets", "-of", "csv=p=0", file});
    probe.waitForFinished(-1);
    return probe.readAllStandardOutput().trimmed().toLongLong();
}

struct Result
{
    double cpuPerSecond = 0;
    double peakMegabytes = 0;
    double framesPerSecond = 0;
    double megabytesPerMinute = 0;
    int segments = 0;
};

Result measure(const Cost &cost, const QString &directory, double seconds)
{
    Result result;
    result.cpuPerSecond = cost.cpuSeconds / seconds;
    result.peakMegabytes = cost.peakMegabytes;
    qint64 packets = 0;
    qint64 bytes = 0;
    for (const QFileInfo &file : QDir(directory).entryInfoList({"*.mp4"}, QDir::Files)) {
        packets += packetsIn(file.filePath());
        bytes += file.size();
        ++result.segments;
    }
    result.framesPerSecond = double(packets) / seconds;
    result.megabytesPerMinute = double(bytes) / 1e6 / (seconds / 60.0);
    return result;
}

Cost runFfmpeg(const QString &display, const QString &preset, const QString &directory,
               double seconds)
{
    QDir().mkpath(directory);
    return run({"ffmpeg",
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
                QString::number(seconds),
                "-i",
                display,
                "-c:v",
                "libx264",
                "-preset",
                preset,
                "-f",
                "segment",
                "-segment_time",
                "10",
                "-reset_timestamps",
                "1",
                directory + "/seg%03d.mp4"});
}

QString freeDisplay()
{
    int number = 200;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    return QStringLiteral(":%1").arg(number);
}

// A private X server showing one kind of content while it lives.
class Scene
{
public:
    explicit Scene(const QByteArray &kind) : m_display(freeDisplay())
    {
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {m_display, "-screen", "0", QStringLiteral("%1x%2x24").arg(width).arg(height),
                      "-nolisten", "tcp", "-noreset"});
        qputenv("DISPLAY", m_display.toUtf8());
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_animator.start(QCoreApplication::applicationFilePath(),
                             {"--animate", QString::fromLatin1(kind)});
            m_animator.waitForFinished(100);
            if (m_animator.state() == QProcess::Running)
                break;
        }
        m_ready = m_animator.waitForReadyRead(5000);
    }
    ~Scene()
    {
        m_animator.kill();
        m_animator.waitForFinished();
        m_xvfb.kill();
        m_xvfb.waitForFinished();
    }

    bool isReady() const { return m_ready; }
    const QString &display() const { return m_display; }

private:
    QString m_display;
    QProcess m_xvfb;
    QProcess m_animator;
    bool m_ready = false;
};

// --- The encoder settings sweep ---

struct Candidate
{
    const char *name;
    QStringList arguments;
};

QList<Candidate> candidates()
{
    const QString bitrate =
        QString::number(double(framesPerSecond) * width * height * 0.08 > 12e6
                            ? 12'000'000
                            : qint64(double(framesPerSecond) * width * height * 0.08));
    const QStringList common = {"-profile:v", "high", "-bf",
                                "0",          "-g",   QString::number(2 * framesPerSecond),
                                "-b:v",       bitrate};
    auto with = [&](QStringList arguments) { return common + arguments; };
    return {
        {"ultrafast zl 8x8dct t2", with({"-preset", "ultrafast", "-tune", "zerolatency",
                                         "-x264-params", "8x8dct=1", "-threads", "2"})},
        {"ultrafast zl 8x8dct t1", with({"-preset", "ultrafast", "-tune", "zerolatency",
                                         "-x264-params", "8x8dct=1", "-threads", "1"})},
        {"ultrafast zl 8x8dct t4", with({"-preset", "ultrafast", "-tune", "zerolatency",
                                         "-x264-params", "8x8dct=1", "-threads", "4"})},
        {"ultrafast zl 8x8 cabac t2", with({"-preset", "ultrafast", "-tune", "zerolatency",
                                            "-x264-params", "8x8dct=1:cabac=1", "-threads", "2"})},
        {"ultrafast zl 8x8 vbv t2",
         with({"-preset", "ultrafast", "-tune", "zerolatency", "-x264-params", "8x8dct=1",
               "-maxrate", bitrate, "-bufsize", bitrate, "-threads", "2"})},
        {"ultrafast zl+still t2", with({"-preset", "ultrafast", "-tune", "zerolatency,stillimage",
                                        "-x264-params", "8x8dct=1", "-threads", "2"})},
        {"superfast zl t2",
         with({"-preset", "superfast", "-tune", "zerolatency", "-threads", "2"})},
        {"veryfast zl t2", with({"-preset", "veryfast", "-tune", "zerolatency", "-threads", "2"})},
    };
}

// SSIM of encoded against the raw pictures, as ffmpeg's ssim filter tells.
double ssimOf(const QString &encoded, const QString &raw)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "info", "-nostats", "-i", encoded, "-i", raw,
                                            "-lavfi", "ssim", "-f", "null", "-"});
    ffmpeg.waitForFinished(-1);
    const QByteArray log = ffmpeg.readAllStandardError();
    const qsizetype at = log.lastIndexOf("All:");
    return at < 0 ? 0 : log.mid(at + 4).split(' ').first().toDouble();
}

int sweep(QDir work, double seconds)
{
    std::printf("encoder settings sweep: %dx%d at %d fps, %.0f s of pictures per kind\n\n", width,
                height, framesPerSecond, seconds);
    for (const char *kind : {"still", "window", "motion"}) {
        Scene scene(kind);
        if (!scene.isReady())
            return 1;
        const QString raw = work.filePath(QStringLiteral("%1.nut").arg(kind));
        const Cost taken =
            run({"ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-framerate",
                 QString::number(framesPerSecond), "-video_size",
                 QStringLiteral("%1x%2").arg(width).arg(height), "-t", QString::number(seconds),
                 "-i", scene.display(), "-c:v", "rawvideo", "-pix_fmt", "yuv420p", raw});
        if (taken.exitCode != 0)
            return 1;
        const Cost reading = run({"ffmpeg", "-loglevel", "error", "-i", raw, "-f", "null", "-"});
        std::printf("%s\n  %-26s %8s %10s %8s\n", kind, "", "CPU s/s", "MB/min", "SSIM");
        for (const Candidate &candidate : candidates()) {
            const QString encoded = work.filePath(QStringLiteral("%1.mp4").arg(kind));
            const Cost cost = run(
                QStringList{"ffmpeg", "-loglevel", "error", "-y", "-i", raw, "-c:v", "libx264"} +
                candidate.arguments + QStringList{encoded});
            const double bytes = double(QFileInfo(encoded).size());
            std::printf("  %-26s %8.3f %10.2f %8.4f\n", candidate.name,
                        (cost.cpuSeconds - reading.cpuSeconds) / seconds,
                        bytes / 1e6 / (seconds / 60.0), ssimOf(encoded, raw));
            std::fflush(stdout);
            QFile::remove(encoded);
        }
        QFile::remove(raw);
    }
    return 0;
}

void printRow(const char *name, const Result &result)
{
    std::printf("  %-22s %8.3f %10.1f %10.1f %10.2f\n", name, result.cpuPerSecond,
                result.peakMegabytes, result.framesPerSecond, result.megabytesPerMinute);
}

void printRatio(const char *peer, const Result &tollix, const Result &other)
{
    std::printf("  Tollix / %-13s %8.3f %10.3f %10.2f %10.2f\n", peer,
                tollix.cpuPerSecond / other.cpuPerSecond,
                tollix.peakMegabytes / other.peakMegabytes,
                tollix.framesPerSecond / other.framesPerSecond,
                tollix.megabytesPerMinute / other.megabytesPerMinute);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--animate")
        return animate(argv[2]);
    if (argc > 3 && QByteArray(argv[1]) == "--record")
        return record(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toDouble());
    double seconds = 60;
    bool longRun = false;
    bool memoryOnly = false;
    bool sweepOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--seconds" && i + 1 < argc)
            seconds = QByteArray(argv[++i]).toDouble();
        else if (QByteArray(argv[i]) == "--long")
            longRun = true;
        else if (QByteArray(argv[i]) == "--memory-only")
            memoryOnly = true;
        else if (QByteArray(argv[i]) == "--sweep")
            sweepOnly = true;
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    if (sweepOnly)
        return sweep(QDir(work.path()), std::min(seconds, 5.0));
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("%dx%d at %d fps, 10-s segments, %.0f s per run\n\n", width, height,
                framesPerSecond, seconds);
    std::printf("  %-22s %8s %10s %10s %10s\n", "", "CPU s/s", "peak MB", "frames/s", "MB/min");

    for (const char *kind : {"still", "window", "motion"}) {
        if (memoryOnly)
            break;
        Scene scene(kind);
        if (!scene.isReady()) {
            std::fprintf(stderr, "The %s picture did not start\n", kind);
            return 1;
        }
        const QString base = work.filePath(QString::fromLatin1(kind));
        const Cost tollixCost = run({self, "--record", base + "/tollix", QString::number(seconds)});
        Result tollix = measure(tollixCost, base + "/tollix", seconds);
        const double processCpu = tollix.cpuPerSecond;
        for (const QByteArray &line : tollixCost.output.split('\n')) {
            if (line.startsWith("cpu "))
                tollix.cpuPerSecond = line.mid(4).toDouble() / seconds;
        }
        const Result ultrafast =
            measure(runFfmpeg(scene.display(), "ultrafast", base + "/ultrafast", seconds),
                    base + "/ultrafast", seconds);
        const Result veryfast =
            measure(runFfmpeg(scene.display(), "veryfast", base + "/veryfast", seconds),
                    base + "/veryfast", seconds);
        std::printf("%s\n", kind);
        printRow("Tollix", tollix);
        printRow("ffmpeg ultrafast", ultrafast);
        printRow("ffmpeg veryfast", veryfast);
        printRatio("ultrafast", tollix, ultrafast);
        printRatio("veryfast", tollix, veryfast);
        std::printf("  (Tollix's whole process, starting included: %.3f CPU s/s)\n", processCpu);
        std::fflush(stdout);
    }

    const double longSeconds = longRun ? 600 : 60;
    Scene motion("motion");
    const Cost held = run({self, "--record", work.filePath("held"), QString::number(longSeconds)});
    std::printf("\nTollix resident memory recording motion:\n%s", held.output.constData());
    return 0;
}
