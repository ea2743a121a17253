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
// generated as for --quality (--seconds long up to 6) and piped raw into
// ffmpeg's libx264 under each candidate live setting (High profile 4:2:0,
// no frames in flight): today's average bit rate with a key frame every 2
// seconds, or constant quality under the bit rate as a ceiling with a key
// frame per 10-second segment, and the preset's knobs one at a time.
// Prints CPU seconds per second of pictures (ffmpeg's whole process, its
// conversion from BGRA included), MB per minute and SSIM of the luma
// against the generated frames. --only TEXT keeps the candidates whose
// names contain TEXT.
//
// --fragments measures what crash-safe segments cost: the same pictures
// (bars moving over a third of a still 1920x1080 screen, 30 fps, --seconds
// long) go through the segment writer twice in one run, once into plain MP4
// segments and once into fragmented ones, every frame encoded. Prints, for
// each, CPU seconds of the whole process per recorded second and MB of
// video per minute, and the fragmented ones' ratio to the plain ones.
//
// --quality compares picture and bytes: each kind of content (still,
// window, motion as above, but generated in memory, 1920x1080 at 30 fps,
// --seconds long up to 12) is encoded by Tollix's segment writer with the
// live encoder's settings (10-second segments, the frames handed over as
// the recorder does,
// faster than real time: a still picture is not taken again, the heartbeat
// repeats it each second) and piped raw into ffmpeg's libx264 at -preset
// veryfast, -crf 18 and -crf 23. Prints, for each: CPU seconds per second
// of video, MB per minute and the SSIM of the luma against the generated
// frames taken losslessly to 4:2:0.
//
// --conversion times the colour conversion alone: whole 1920x1080 frames of
// the generated motion to 4:2:0, in CPU milliseconds per frame.
//
// --portal measures the recorder over a GNOME desktop's screen share instead,
// inside a private headless GNOME Wayland session with one 1024x640 monitor:
//
//   ninja -C build bench_capture tollix_test_share_approver tollix_test_wayland_pattern
//   scripts/with-test-services scripts/with-wayland-session build/bench/bench_capture --portal
//
// With --seconds as above. For a still desktop and for colour bars moving
// over all of it (a Wayland window redrawn about 30 times a second),
// Tollix's ScreenRecorder records the share that the portal grants (its
// dialog answered over the accessibility bus the first time, the grant
// restored after) over PipeWire; then, on an Xvfb of the same size
// (mutter's Xwayland does not let its root window be read), the same kind of
// picture drawn over X, as above. Each recording runs in a process of its
// own. Prints, for each: CPU seconds per recorded second from start to stop
// (PipeWire's thread included), the display server's CPU seconds per second
// over the same span (mutter and PipeWire, or Xvfb, drawing the picture
// included), peak resident MB, the pictures per second that the desktop
// sent, the frames per second the stream delivered to the recorder and
// those written (ffprobe), and MB of video per minute. mutter sends a
// picture only when the screen changed; the X server's stream reads one only
// when it did.

#include "capture/AvailableContent.h"
#include "capture/RecorderError.h"
#include "capture/ScreenRecorder.h"
#include "capture/SegmentWriter.h"
#include "platform/clock/HostClock.h"
#include "platform/media/BandConverter.h"
#include "platform/media/Mp4VideoWriter.h"
#include "platform/pipewire/PipeWireStream.h"
#include "platform/portal/ScreenCastSession.h"
#include "platform/screen/ScreenStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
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

int animate(const QByteArray &kind, const QSize &size)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Window screen = fullScreenWindow(display, 0, 0, size.width(), size.height());
    GC gc = XCreateGC(display, screen, 0, nullptr);
    drawBars(display, screen, gc, 0, size.width(), size.height());
    Window small = 0;
    if (kind == "window")
        small = fullScreenWindow(display, (size.width() - 400) / 2, (size.height() - 300) / 2, 400,
                                 300);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    // Paced by the clock, so the picture changes 30 times a second however
    // long drawing takes.
    auto next = std::chrono::steady_clock::now();
    for (int frame = 1;; ++frame) {
        if (kind == "motion") {
            // Bars scrolling sideways under a square that crosses the screen.
            drawBars(display, screen, gc, frame, size.width(), size.height());
            XSetForeground(display, gc, 0xffffff);
            XFillRectangle(display, screen, gc, (frame * 17) % size.width(),
                           (frame * 7) % size.height(), 200, 200);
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

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Counts the frames that a stream hands the recorder, whichever stream it is.
class CountedStream final : public platform::FrameStream
{
public:
    CountedStream(std::unique_ptr<platform::FrameStream> stream, std::atomic<quint64> &count)
        : m_stream(std::move(stream)), m_count(count)
    {}

    void setFrameHandler(FrameHandler handler) override
    {
        m_stream->setFrameHandler([this, handler = std::move(handler)](
                                      const QImage &frame, const QRegion &changed, double time) {
            ++m_count;
            handler(frame, changed, time);
        });
    }
    void setStopHandler(StopHandler handler) override
    {
        m_stream->setStopHandler(std::move(handler));
    }
    void start() override { m_stream->start(); }
    void stop() override { m_stream->stop(); }
    bool isRunning() const override { return m_stream->isRunning(); }
    void updateConfiguration(const platform::StreamConfiguration &configuration) override
    {
        m_stream->updateConfiguration(configuration);
    }

private:
    std::unique_ptr<platform::FrameStream> m_stream;
    std::atomic<quint64> &m_count;
};

// CPU seconds that the processes have used so far, all their threads
// included; the kernel counts in clock ticks.
double cpuSecondsOf(const QList<qint64> &pids)
{
    double ticks = 0;
    for (const qint64 pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The command's name may hold spaces and parentheses; the fields
        // after it start with the state, and user and system time are the
        // 12th and 13th of them.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            ticks += fields[11].toDouble() + fields[12].toDouble();
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// The processes of the given names: inside the Wayland session's own process
// namespace, the session's and no one else's.
QList<qint64> processesNamed(const QList<QByteArray> &names)
{
    QList<qint64> pids;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        QFile name(QStringLiteral("/proc/%1/comm").arg(entry));
        if (isPid && name.open(QIODevice::ReadOnly) && names.contains(name.readAll().trimmed()))
            pids.append(pid);
    }
    return pids;
}

ScreenRecorder::Options recordingOptions(double seconds)
{
    ScreenRecorder::Options options;
    options.fps = framesPerSecond;
    options.segmentSeconds = 10;
    options.bufferSeconds = seconds + 60;
    return options;
}

// Records the display for seconds into directory, keeping every segment;
// prints resident memory after 60 s and at the end, and the CPU time of the
// recording itself (from start to stop, without starting the process), the
// frames the stream delivered and, given the X server's process, the X
// server's CPU time over the same span.
int record(int argc, char **argv, const QString &directory, double seconds, qint64 serverPid)
{
    QCoreApplication app(argc, argv);
    std::atomic<quint64> delivered{0};
    ScreenRecorder recorder(directory, recordingOptions(seconds));
    const AvailableContent content = AvailableContent::read();
    const platform::ContentFilter filter =
        content.contentFilter(CaptureSource{content.displays.first()});
    const double serverBefore = cpuSecondsOf({serverPid});
    const double cpuBefore = processCpuSeconds();
    const double started = platform::hostTimeSeconds();
    // What start(filter) makes, counted.
    recorder.start(
        [&](platform::SerialQueue &queue, const platform::StreamConfiguration &configuration)
            -> std::unique_ptr<platform::FrameStream> {
            return std::make_unique<CountedStream>(
                std::make_unique<platform::ScreenStream>(queue, filter, configuration), delivered);
        },
        filter.contentRect.size(), false);
    runEventLoopFor(std::min(seconds, 60.0));
    std::printf("rss %.0f %.1f\n", std::min(seconds, 60.0), residentMegabytes());
    if (seconds > 60) {
        runEventLoopFor(seconds - 60);
        std::printf("rss %.0f %.1f\n", seconds, residentMegabytes());
    }
    const double stopped = platform::hostTimeSeconds();
    recorder.stop();
    std::printf("cpu %.3f\n", processCpuSeconds() - cpuBefore);
    std::printf("delivered %llu\n", static_cast<unsigned long long>(delivered.load()));
    if (serverPid > 0)
        std::printf("server %.3f\n", cpuSecondsOf({serverPid}) - serverBefore);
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

// Records the desktop's screen share for seconds into directory. The
// portal restores the grant of token; without one its dialog asks, and the
// approver answers it. Prints the token of this grant, the CPU time of the
// recording (from start to stop: PipeWire's thread, the recorder's queue and
// the encoder), the pictures the desktop sent and the frames the stream
// delivered, and the CPU time of mutter and PipeWire over the same span.
int recordShare(int argc, char **argv, const QString &directory, double seconds,
                const QString &token)
{
    QCoreApplication app(argc, argv);
    QProcess approver;
    if (token.isEmpty()) {
        approver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        approver.start(QStringLiteral(TOLLIX_TEST_SHARE_APPROVER), QStringList{});
    }
    platform::ScreenCastRequest request;
    request.restoreToken = token;
    request.choiceLimit = std::chrono::minutes(1);
    std::unique_ptr<platform::ScreenCastSession> share;
    QString error;
    bool answered = false;
    QEventLoop opening;
    platform::ScreenCastSession::open(
        request,
        [&](std::unique_ptr<platform::ScreenCastSession> session, QString why, bool) {
            share = std::move(session);
            error = std::move(why);
            answered = true;
            opening.quit();
        },
        &app);
    if (!answered)
        opening.exec();
    approver.waitForFinished();
    if (!share) {
        std::fprintf(stderr, "The desktop did not share its screen: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("token %s\n", qPrintable(share->restoreToken()));
    // The dialog fading out would be motion on a still screen.
    runEventLoopFor(1);

    std::atomic<quint64> delivered{0};
    std::atomic<platform::PipeWireStream *> stream{nullptr};
    ScreenRecorder recorder(directory, recordingOptions(seconds));
    recorder.setStreamStoppedHandler([](const RecorderError &stop) {
        std::fprintf(stderr, "The share ended: %s\n", qPrintable(stop.description()));
    });
    const int remote = share->pipeWireFd();
    const quint32 node = share->nodeId();
    const QList<qint64> desktop = processesNamed({"mutter", "pipewire"});
    const double desktopBefore = cpuSecondsOf(desktop);
    const double cpuBefore = processCpuSeconds();
    try {
        recorder.start(
            [&](platform::SerialQueue &queue, const platform::StreamConfiguration &configuration)
                -> std::unique_ptr<platform::FrameStream> {
                auto made =
                    std::make_unique<platform::PipeWireStream>(queue, remote, node, configuration);
                stream = made.get();
                return std::make_unique<CountedStream>(std::move(made), delivered);
            },
            share->size(), false);
    } catch (const RecorderError &failure) {
        std::fprintf(stderr, "The recording did not start: %s\n",
                     qPrintable(failure.description()));
        return 1;
    }
    runEventLoopFor(seconds);
    // The stream goes with the stop.
    const quint64 received = recorder.isRunning() ? stream.load()->receivedPictures() : 0;
    recorder.stop();
    std::printf("cpu %.3f\n", processCpuSeconds() - cpuBefore);
    std::printf("server %.3f\n", cpuSecondsOf(desktop) - desktopBefore);
    std::printf("received %llu\n", static_cast<unsigned long long>(received));
    std::printf("delivered %llu\n", static_cast<unsigned long long>(delivered.load()));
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

// Runs a command with its standard stream childStream (0 or 1) on a pipe
// whose other end talk() is given, and its standard error going to
// errorLog when given; waits for its end and reads what it cost from the
// kernel.
Cost runPiped(const QStringList &command, int childStream, const std::function<void(int)> &talk,
              const QString &errorLog = {})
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
    // A pipe reads at [0] and is written at [1].
    const int childEnd = childStream == 0 ? pipeEnds[0] : pipeEnds[1];
    const int ownEnd = childStream == 0 ? pipeEnds[1] : pipeEnds[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, childEnd, childStream);
    posix_spawn_file_actions_addclose(&actions, ownEnd);
    const QByteArray errorPath = errorLog.toLocal8Bit();
    if (!errorLog.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 2, errorPath.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(childEnd);
    if (spawned != 0) {
        close(ownEnd);
        return cost;
    }
    talk(ownEnd);
    close(ownEnd);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    cost.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    cost.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    cost.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    return cost;
}

// Runs a command to its end, keeping its standard output, and reads what it
// cost from the kernel.
Cost run(const QStringList &command)
{
    QByteArray output;
    Cost cost = runPiped(command, 1, [&output](int fd) {
        char buffer[4096];
        for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
            output.append(buffer, got);
    });
    cost.output = output;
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

// A private X server showing one kind of content while it lives; it is the
// DISPLAY meanwhile.
class Scene
{
public:
    explicit Scene(const QByteArray &kind, const QSize &size = QSize(width, height))
        : m_display(freeDisplay()), m_displayBefore(qgetenv("DISPLAY"))
    {
        m_xvfb.start(QStringLiteral("Xvfb"),
                     {m_display, "-screen", "0",
                      QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), "-nolisten",
                      "tcp", "-noreset"});
        qputenv("DISPLAY", m_display.toUtf8());
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_animator.start(QCoreApplication::applicationFilePath(),
                             {"--animate", QString::fromLatin1(kind),
                              QStringLiteral("%1x%2").arg(size.width()).arg(size.height())});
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
        qputenv("DISPLAY", m_displayBefore);
    }

    bool isReady() const { return m_ready; }
    const QString &display() const { return m_display; }
    qint64 serverPid() const { return m_xvfb.processId(); }

private:
    QString m_display;
    QByteArray m_displayBefore;
    QProcess m_xvfb;
    QProcess m_animator;
    bool m_ready = false;
};

// --- Picture quality for the bytes, against a lossless source ---

// Generated screen content, the same pictures for every encoder: a desktop
// of windows, text-like strokes, gradients and a photo; for "window" a
// 400x300 window in its middle scrolls its text and moves a square every
// frame; for "motion" the whole desktop pans under a moving square. Each
// frame is drawn into one buffer in place, as a screen grabber fills it.
class GeneratedScreen
{
public:
    explicit GeneratedScreen(const QByteArray &kind)
        : m_kind(kind), m_canvas(paintDesktop(QSize(2 * width, 2 * height))),
          m_pixels(size_t(width) * height), m_frame(reinterpret_cast<uchar *>(m_pixels.data()),
                                                    width, height, width * 4, QImage::Format_RGB32)
    {}

    // The picture in place; the same image for every frame.
    const QImage &frame() const { return m_frame; }

    // Draws frame index; returns the part that differs from frame index - 1.
    QRegion draw(int index)
    {
        if (index == 0) {
            blit(QPoint(0, 0), m_frame.rect());
            return m_frame.rect();
        }
        if (m_kind == "motion") {
            blit(QPoint((index * 5) % width, (index * 9) % height), m_frame.rect());
            playVideo(index, QRect(width - 700, 60, 640, 360));
            fill(QRect((index * 17) % (width - 200), (index * 7) % (height - 200), 200, 200),
                 0xffffffff);
            return m_frame.rect();
        }
        if (m_kind == "window") {
            const QRect window((width - 400) / 2, (height - 300) / 2, 400, 300);
            // Text scrolling upwards inside the window, two rows a frame.
            blit(QPoint(window.left(), window.top() + (index * 2) % height), window);
            fill(QRect(window.left() + (index * 9) % 340, window.top() + (index * 5) % 240, 60, 60),
                 0xffffffff);
            return window;
        }
        return QRegion();
    }

private:
    // Copies the canvas from origin into area of the frame.
    void blit(QPoint origin, const QRect &area)
    {
        for (int row = 0; row < area.height(); ++row)
            std::memcpy(m_frame.scanLine(area.top() + row) + area.left() * 4,
                        m_canvas.constScanLine(origin.y() + row) + origin.x() * 4,
                        size_t(area.width()) * 4);
    }

    // A video playing in area: moving waves of colour with fresh grain.
    void playVideo(int index, const QRect &area)
    {
        for (int row = area.top(); row <= area.bottom(); ++row) {
            auto *line = reinterpret_cast<quint32 *>(m_frame.scanLine(row));
            for (int column = area.left(); column <= area.right(); ++column) {
                m_grain = m_grain * 1664525u + 1013904223u;
                const int grain = int((m_grain >> 24) % 9) - 4;
                const int red = 120 + int(90 * std::sin((column + 3 * index) / 41.0)) + grain;
                const int green = 120 + int(80 * std::cos((row - 2 * index) / 29.0)) + grain;
                const int blue = 110 + int(60 * std::sin((row + column + index) / 53.0)) + grain;
                line[column] =
                    qRgb(qBound(0, red, 255), qBound(0, green, 255), qBound(0, blue, 255));
            }
        }
    }

    void fill(const QRect &area, quint32 colour)
    {
        for (int row = area.top(); row <= area.bottom(); ++row) {
            auto *line = reinterpret_cast<quint32 *>(m_frame.scanLine(row));
            std::fill(line + area.left(), line + area.right() + 1, colour);
        }
    }

    static QImage paintDesktop(QSize size)
    {
        QImage canvas(size, QImage::Format_RGB32);
        QPainter painter(&canvas);
        QLinearGradient background(0, 0, size.width(), size.height());
        background.setColorAt(0, QColor(0x20, 0x40, 0x60));
        background.setColorAt(1, QColor(0x60, 0x30, 0x50));
        painter.fillRect(canvas.rect(), background);
        quint32 seed = 7;
        auto next = [&seed](int range) {
            seed = seed * 1664525u + 1013904223u;
            return int((seed >> 8) % quint32(range));
        };
        // Windows full of text: rows of words of one-pixel strokes.
        for (int y = 0; y + 520 <= size.height(); y += 540) {
            for (int x = 0; x + 620 <= size.width(); x += 640) {
                const QRect window(x + 10, y + 10, 600, 500);
                painter.fillRect(window, QColor(0xf4, 0xf4, 0xf4));
                painter.fillRect(window.left(), window.top(), window.width(), 28,
                                 QColor(0x30, 0x60, 0xa0 + next(60)));
                for (int line = window.top() + 40; line + 12 < window.bottom(); line += 18) {
                    for (int column = window.left() + 12; column < window.right() - 40;) {
                        const int letters = 2 + next(8);
                        for (int letter = 0; letter < letters; ++letter, column += 7) {
                            painter.fillRect(column, line + next(4), 1, 8 + next(4), Qt::black);
                            painter.fillRect(column + 1, line + 4 + next(6), 4, 1, Qt::black);
                            if (next(2))
                                painter.fillRect(column + 4, line + 2, 1, 9,
                                                 QColor(0x40, 0x40, 0x40));
                        }
                        column += 6;
                    }
                }
            }
        }
        // A photo: smooth colour with grain.
        const QRect photo(size.width() / 2 - 240, size.height() / 4, 480, 320);
        for (int row = photo.top(); row <= photo.bottom(); ++row) {
            auto *line = reinterpret_cast<quint32 *>(canvas.scanLine(row));
            for (int column = photo.left(); column <= photo.right(); ++column) {
                const int grain = next(13) - 6;
                const int red = 128 + int(80 * std::sin(column / 37.0)) + grain;
                const int green = 128 + int(70 * std::cos(row / 23.0)) + grain;
                const int blue = 100 + int(60 * std::sin((row + column) / 51.0)) + grain;
                line[column] =
                    qRgb(qBound(0, red, 255), qBound(0, green, 255), qBound(0, blue, 255));
            }
        }
        return canvas;
    }

    QByteArray m_kind;
    QImage m_canvas;
    std::vector<quint32> m_pixels;
    QImage m_frame;
    quint32 m_grain = 11;
};

// Runs a command whose standard input write fills, its standard error going
// to errorLog when given, and reads what it cost from the kernel.
Cost runFeeding(const QStringList &command, const std::function<void(int)> &write,
                const QString &errorLog = {})
{
    return runPiped(command, 0, write, errorLog);
}

// Writes every generated frame of kind to an encoder's standard input.
void feedFrames(const QByteArray &kind, int frames, int fd)
{
    GeneratedScreen screen(kind);
    const auto *bytes = reinterpret_cast<const char *>(screen.frame().constBits());
    const qsizetype frameBytes = screen.frame().sizeInBytes();
    for (int index = 0; index < frames; ++index) {
        screen.draw(index);
        for (qsizetype done = 0; done < frameBytes;) {
            const ssize_t wrote = ::write(fd, bytes + done, size_t(frameBytes - done));
            if (wrote <= 0)
                return;
            done += wrote;
        }
    }
}

QStringList rawInput()
{
    return {"-f",          "rawvideo",
            "-pix_fmt",    "bgra",
            "-video_size", QStringLiteral("%1x%2").arg(width).arg(height),
            "-framerate",  QString::number(framesPerSecond),
            "-i",          "pipe:0"};
}

// SSIM of the luma of encoded against the generated frames of kind, taken
// losslessly to 4:2:0, as ffmpeg's ssim filter tells, frame by frame at the
// frames' rate: where encoded left out a picture that did not change, its
// previous one stands in. The frames are generated again rather than kept:
// a minute of them losslessly would fill a disk.
double lumaSsimOf(const QStringList &encoded, const QByteArray &kind, int frames)
{
    const QString log = encoded.first() + QStringLiteral(".log");
    // Files in a row play one after the other.
    const QString list = encoded.first() + QStringLiteral(".list");
    QFile listing(list);
    if (!listing.open(QIODevice::WriteOnly))
        return 0;
    for (const QString &file : encoded)
        listing.write(QStringLiteral("file '%1'\n").arg(file).toUtf8());
    listing.close();
    runFeeding(
        QStringList{"ffmpeg", "-v", "info", "-nostats", "-f", "concat", "-safe", "0", "-i", list} +
            rawInput() +
            QStringList{"-lavfi",
                        QStringLiteral("[0:v]fps=%1[encoded];[1:v]format=yuv420p[source];"
                                       "[encoded][source]ssim")
                            .arg(framesPerSecond),
                        "-f", "null", "-"},
        [&](int fd) { feedFrames(kind, frames, fd); }, log);
    QFile file(log);
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.remove();
    listing.remove();
    const qsizetype at = text.lastIndexOf("SSIM Y:");
    return at < 0 ? 0 : text.mid(at + 7).split(' ').first().toDouble();
}

struct Quality
{
    double cpuPerSecond = 0;
    double megabytesPerMinute = 0;
    double ssim = 0;
};

Quality qualityOf(double cpuSeconds, const QStringList &encoded, const QByteArray &kind, int frames,
                  double seconds)
{
    qint64 bytes = 0;
    for (const QString &file : encoded)
        bytes += QFileInfo(file).size();
    const Quality quality{cpuSeconds / seconds, double(bytes) / 1e6 / (seconds / 60.0),
                          lumaSsimOf(encoded, kind, frames)};
    for (const QString &file : encoded)
        QFile::remove(file);
    return quality;
}

// Tollix's segment writer with the live encoder's settings, taking every
// frame that changed (not in real time); the CPU time of drawing the frames
// is left out.
Quality tollixQuality(const QByteArray &kind, const QDir &work, int frames, double seconds)
{
    GeneratedScreen screen(kind);

    const QString directory = work.filePath(QStringLiteral("tollix-%1").arg(kind));
    QDir().mkpath(directory);
    auto store = std::make_shared<SegmentStore>();
    SegmentWriter::Settings settings;
    settings.directory = directory;
    settings.fps = framesPerSecond;
    settings.segmentSeconds = 10;
    settings.bitrate = SegmentWriter::recommendedBitrate(width, height, framesPerSecond);
    SegmentWriter writer(settings, store,
                         [](const QString &path, platform::VideoEncoderSettings encoder) {
                             encoder.speed = platform::VideoEncoderSettings::Speed::Live;
                             encoder.realTime = false;
                             return std::make_unique<platform::Mp4VideoWriter>(path, encoder);
                         });
    writer.prepare(QSize(width, height));
    const double before = processCpuSeconds();
    // Drawing runs on this thread alone, so its own clock tells what to
    // leave out, whatever the encoder's threads do meanwhile. (A separate
    // drawing pass beforehand measured more than this one on full motion
    // and gave the writer a negative time.)
    double drawing = 0;
    for (int index = 0; index < frames; ++index) {
        // As the recorder hands frames over: a picture that did not change
        // is not taken again; the heartbeat repeats it each second.
        const double drawStart = threadCpuSeconds();
        const QRegion changed = screen.draw(index);
        drawing += threadCpuSeconds() - drawStart;
        const double time = double(index) / framesPerSecond;
        if (changed.isEmpty())
            writer.reappendLastFrame(time);
        else
            writer.append(screen.frame(), time, changed);
    }
    writer.finalize();
    const double cpu = processCpuSeconds() - before - drawing;
    QStringList written;
    for (const SegmentInfo &segment : store->segments(-1e12, 1e12))
        written.append(segment.url);
    if (written.isEmpty())
        return {};
    return qualityOf(cpu, written, kind, frames, seconds);
}

Quality ffmpegQuality(const QByteArray &kind, const QDir &work, int frames, double seconds,
                      const QStringList &settings, const QString &name)
{
    const QString encoded = work.filePath(QStringLiteral("%1-%2.mp4").arg(kind, name));
    // Feeding the pipe costs ffmpeg little; the feeder's drawing is its own.
    const Cost cost = runFeeding(QStringList{"ffmpeg", "-loglevel", "error", "-y"} + rawInput() +
                                     QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p"} +
                                     settings + QStringList{encoded},
                                 [&](int fd) { feedFrames(kind, frames, fd); });
    if (cost.exitCode != 0)
        return {};
    return qualityOf(cost.cpuSeconds, {encoded}, kind, frames, seconds);
}

int compareQuality(const QDir &work, double seconds)
{
    const int frames = int(seconds * framesPerSecond);
    const qint64 ceiling = SegmentWriter::recommendedBitrate(width, height, framesPerSecond);
    std::printf("%dx%d at %d fps, %d generated frames per kind; recommendedBitrate %.2f Mb/s "
                "(%.1f MB/min)\nSSIM of the luma against the lossless source; CPU s/s of the "
                "encoding process (Tollix: its writer, drawing left out)\n\n",
                width, height, framesPerSecond, frames, double(ceiling) / 1e6,
                double(ceiling) / 8e6 * 60);
    std::printf("  %-24s %8s %10s %8s\n", "", "CPU s/s", "MB/min", "SSIM Y");
    for (const char *kind : {"still", "window", "motion"}) {
        std::printf("%s\n", kind);
        auto print = [](const char *name, const Quality &quality) {
            std::printf("  %-24s %8.3f %10.2f %8.4f\n", name, quality.cpuPerSecond,
                        quality.megabytesPerMinute, quality.ssim);
            std::fflush(stdout);
        };
        print("Tollix", tollixQuality(kind, work, frames, seconds));
        for (const char *crf : {"18", "23"}) {
            print(qPrintable(QStringLiteral("ffmpeg veryfast crf %1").arg(crf)),
                  ffmpegQuality(kind, work, frames, seconds, {"-preset", "veryfast", "-crf", crf},
                                QStringLiteral("crf%1").arg(crf)));
        }
    }
    return 0;
}

// --- The encoder settings sweep ---

struct Candidate
{
    QString name;
    QStringList arguments;
};

QList<Candidate> candidates()
{
    const QString ceiling =
        QString::number(SegmentWriter::recommendedBitrate(width, height, framesPerSecond));
    // What every live setting shares: High profile 4:2:0, no frames in
    // flight, two slice threads.
    const QStringList common = {"-pix_fmt", "yuv420p", "-profile:v",  "high",     "-bf",
                                "0",        "-tune",   "zerolatency", "-threads", "2"};
    // A key frame per 10-second segment, and a ceiling that keeps any ten
    // seconds within the bit rate, as the live encoder has.
    const QStringList capped = {"-g",       QString::number(10 * framesPerSecond),
                                "-maxrate", QString::number(ceiling.toLongLong() * 8 / 10),
                                "-bufsize", QString::number(2 * ceiling.toLongLong())};
    QList<Candidate> list;
    auto add = [&](const QString &name, const QStringList &arguments) {
        list.append({name, common + arguments});
    };
    add(QStringLiteral("ultrafast 8x8 cabac abr, g 2s"),
        {"-preset", "ultrafast", "-x264-params", "8x8dct=1:cabac=1", "-b:v", ceiling, "-g",
         QString::number(2 * framesPerSecond)});
    add(QStringLiteral("ultrafast 8x8 cabac crf 23"),
        QStringList{"-preset", "ultrafast", "-x264-params", "8x8dct=1:cabac=1", "-crf", "23"} +
            capped);
    for (const char *crf : {"20", "23", "26"})
        add(QStringLiteral("superfast crf %1").arg(crf),
            QStringList{"-preset", "superfast", "-crf", crf} + capped);
    // The preset's knobs one at a time, on the middle quality.
    const std::pair<const char *, const char *> knobs[] = {
        {"me hex", "me=hex"},
        {"merange 8", "merange=8"},
        {"subme 2", "subme=2"},
        {"subme 0", "subme=0"},
        {"refs 2", "ref=2"},
        {"no cabac", "cabac=0"},
        {"no 8x8dct", "8x8dct=0"},
        {"no deblock", "deblock=0"},
        {"aq 0", "aq-mode=0"},
        {"trellis 1", "trellis=1"},
        {"psy 0", "psy=0"},
        {"p8x8", "partitions=i8x8,i4x4,p8x8"},
        {"no fast-pskip", "fast-pskip=0"},
        {"refs 4", "ref=4"},
        {"aq 2", "aq-mode=2"},
        {"aq 3", "aq-mode=3"},
        {"deadzone", "deadzone-inter=30"},
    };
    for (const auto &[name, parameters] : knobs)
        add(QStringLiteral("superfast crf 23 %1").arg(name),
            QStringList{"-preset", "superfast", "-crf", "23", "-x264-params", parameters} + capped);
    add(QStringLiteral("veryfast crf 23"),
        QStringList{"-preset", "veryfast", "-crf", "23"} + capped);
    // The quality, with the knobs that paid.
    for (const char *crf : {"24", "25", "27", "29"})
        add(QStringLiteral("superfast refs 2 crf %1").arg(crf),
            QStringList{"-preset", "superfast", "-crf", crf, "-x264-params", "ref=2"} + capped);
    // Partitions of 8x8 for inter prediction and trellis quantisation, which
    // paid on a changing window and on motion, together.
    for (const char *crf : {"24", "26"}) {
        add(QStringLiteral("combo refs 2 p8x8 crf %1").arg(crf),
            QStringList{"-preset", "superfast", "-crf", crf, "-x264-params",
                        "ref=2:partitions=i8x8,i4x4,p8x8"} +
                capped);
        add(QStringLiteral("combo refs 2 p8x8 trellis 1 crf %1").arg(crf),
            QStringList{"-preset", "superfast", "-crf", crf, "-x264-params",
                        "ref=2:partitions=i8x8,i4x4,p8x8:trellis=1"} +
                capped);
    }
    return list;
}

int sweep(QDir work, double seconds, const QString &only)
{
    const int frames = int(seconds * framesPerSecond);
    std::printf("encoder settings sweep: %dx%d at %d fps, %d generated frames per kind; live "
                "settings (zerolatency, 2 slice threads, no B-frames); where capped, a key "
                "frame per 10 s and a VBV ceiling at %.2f Mb/s\n\n",
                width, height, framesPerSecond, frames,
                double(SegmentWriter::recommendedBitrate(width, height, framesPerSecond)) / 1e6);
    for (const char *kind : {"still", "window", "motion"}) {
        std::printf("%s\n  %-30s %8s %10s %8s\n", kind, "", "CPU s/s", "MB/min", "SSIM Y");
        for (const Candidate &candidate : candidates()) {
            if (!candidate.name.contains(only))
                continue;
            const QString encoded = work.filePath(QStringLiteral("%1.mp4").arg(kind));
            const Cost cost = runFeeding(QStringList{"ffmpeg", "-loglevel", "error", "-y"} +
                                             rawInput() + QStringList{"-c:v", "libx264"} +
                                             candidate.arguments + QStringList{encoded},
                                         [&](int fd) { feedFrames(kind, frames, fd); });
            const Quality quality = qualityOf(cost.cpuSeconds, {encoded}, kind, frames, seconds);
            std::printf("  %-30s %8.3f %10.2f %8.4f\n", qPrintable(candidate.name),
                        quality.cpuPerSecond, quality.megabytesPerMinute, quality.ssim);
            std::fflush(stdout);
        }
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

// A cell of the screen share's table: "-" where there is no value.
QByteArray cell(double value, int decimals)
{
    return (std::isfinite(value) ? QByteArray::number(value, 'f', decimals) : QByteArray("-"))
        .rightJustified(12);
}

struct ShareResult
{
    Result written;
    double processCpuPerSecond = 0;
    double serverCpuPerSecond = NAN;
    double sentPerSecond = NAN;
    double deliveredPerSecond = NAN;
};

ShareResult measureShare(const Cost &cost, const QString &directory, double seconds)
{
    ShareResult result;
    result.written = measure(cost, directory, seconds);
    result.processCpuPerSecond = result.written.cpuPerSecond;
    for (const QByteArray &line : cost.output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2)
            continue;
        const double perSecond = words[1].toDouble() / seconds;
        if (words[0] == "cpu")
            result.written.cpuPerSecond = perSecond;
        else if (words[0] == "server")
            result.serverCpuPerSecond = perSecond;
        else if (words[0] == "received")
            result.sentPerSecond = perSecond;
        else if (words[0] == "delivered")
            result.deliveredPerSecond = perSecond;
    }
    return result;
}

void printShareRow(const char *name, const ShareResult &result)
{
    std::printf("  %-14s%s%s%s%s%s%s%s\n", name, cell(result.written.cpuPerSecond, 3).constData(),
                cell(result.serverCpuPerSecond, 3).constData(),
                cell(result.written.peakMegabytes, 1).constData(),
                cell(result.sentPerSecond, 1).constData(),
                cell(result.deliveredPerSecond, 1).constData(),
                cell(result.written.framesPerSecond, 1).constData(),
                cell(result.written.megabytesPerMinute, 2).constData());
}

// The desktop's screen share against the X server's picture, both through
// Tollix's recorder, for a still screen and for motion. Runs inside
// scripts/with-wayland-session, whose mutter shows one 1024x640 monitor; the
// X side has an Xvfb of its own of that size, because mutter's Xwayland does
// not let its root window be read.
int compareShare(const QDir &work, double seconds)
{
    if (qEnvironmentVariableIsEmpty("TOLLIX_WAYLAND_SESSION_DIR")) {
        std::fprintf(stderr, "--portal runs inside scripts/with-wayland-session\n");
        return 2;
    }
    if (QByteArray(TOLLIX_TEST_SHARE_APPROVER).isEmpty()) {
        std::fprintf(stderr, "--portal needs the tests' helpers: build with TOLLIX_BUILD_TESTS\n");
        return 2;
    }
    const QSize size(1024, 640);
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("%dx%d at %d fps, 10-s segments, %.0f s per run: the GNOME desktop's screen share\n"
                "(portal, PipeWire) and an X server (Xvfb), each through Tollix's recorder\n\n",
                size.width(), size.height(), framesPerSecond, seconds);
    std::printf("  %-14s%12s%12s%12s%12s%12s%12s%12s\n", "", "CPU s/s", "server s/s", "peak MB",
                "sent/s", "delivered/s", "written/s", "MB/min");
    QString token;
    for (const char *kind : {"still", "motion"}) {
        const QString base = work.filePath(QString::fromLatin1(kind));
        QProcess pattern;
        if (QByteArray(kind) == "motion") {
            pattern.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            pattern.start(QStringLiteral(TOLLIX_TEST_WAYLAND_PATTERN), QStringList{});
            if (!pattern.waitForStarted()) {
                std::fprintf(stderr, "The moving pattern did not start\n");
                return 1;
            }
        }
        QStringList command{self, "--record-share", base + "/share", QString::number(seconds)};
        if (!token.isEmpty())
            command.append(token);
        const Cost shareCost = run(command);
        pattern.kill();
        pattern.waitForFinished();
        if (shareCost.exitCode != 0) {
            std::fprintf(stderr, "Recording the screen share failed\n");
            return 1;
        }
        // Each grant's token restores it once, without the dialog.
        for (const QByteArray &line : shareCost.output.split('\n')) {
            if (line.startsWith("token "))
                token = QString::fromUtf8(line.mid(6));
        }
        const ShareResult share = measureShare(shareCost, base + "/share", seconds);

        Scene scene(kind, size);
        if (!scene.isReady()) {
            std::fprintf(stderr, "The %s picture did not start\n", kind);
            return 1;
        }
        const ShareResult x11 =
            measureShare(run({self, "--record", base + "/x11", QString::number(seconds),
                              QString::number(scene.serverPid())}),
                         base + "/x11", seconds);

        std::printf("%s\n", kind);
        printShareRow("screen share", share);
        printShareRow("X11", x11);
        std::printf("  (whole processes, starting included: screen share %.3f, X11 %.3f CPU s/s)\n",
                    share.processCpuPerSecond, x11.processCpuPerSecond);
        std::fflush(stdout);
    }
    std::printf("\nserver: mutter and PipeWire, or Xvfb, over the recording, drawing the moving\n"
                "picture included. sent: the pictures the desktop sent.\n");
    return 0;
}

} // namespace

// --- Fragmented against plain segments ---

struct SegmentCost
{
    double cpuPerSecond = 0;
    double megabytesPerMinute = 0;
};

SegmentCost writeSegments(const QString &directory, double seconds, bool fragmented)
{
    QDir().mkpath(directory);
    auto store = std::make_shared<SegmentStore>();
    SegmentWriter::Settings settings;
    settings.directory = directory;
    settings.fps = framesPerSecond;
    SegmentWriter writer(settings, store,
                         [fragmented](const QString &path, platform::VideoEncoderSettings encoder) {
                             encoder.realTime = false;
                             encoder.fragmented = fragmented;
                             return std::make_unique<platform::Mp4VideoWriter>(path, encoder);
                         });
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(QColor(0xf0, 0xf0, 0xf0));
    const QRect moving(0, height / 3, width, height / 3);
    const int frames = int(seconds * framesPerSecond);
    const double cpuBefore = processCpuSeconds();
    for (int index = 0; index < frames; ++index) {
        {
            QPainter painter(&frame);
            const int bar = 120;
            for (int x = -bar; x < width; x += bar)
                painter.fillRect(x + (index * 12) % bar, moving.top(), bar, moving.height(),
                                 QColor::fromRgb(QRgb(colours[((x + bar) / bar + index / 8) % 6])));
        }
        writer.append(frame, double(index) / framesPerSecond, moving);
    }
    writer.finalize();
    SegmentCost cost;
    cost.cpuPerSecond = (processCpuSeconds() - cpuBefore) / seconds;
    qint64 bytes = 0;
    for (const QFileInfo &file : QDir(directory).entryInfoList({"*.mp4"}, QDir::Files))
        bytes += file.size();
    cost.megabytesPerMinute = double(bytes) / 1e6 / (seconds / 60.0);
    return cost;
}

int compareFragments(const QDir &work, double seconds)
{
    std::printf("%dx%d at %d fps, bars over a third of the screen, %.0f s per run\n\n", width,
                height, framesPerSecond, seconds);
    std::printf("  %-12s %8s %8s\n", "", "CPU s/s", "MB/min");
    // Plain first, fragmented second, then plain again: a machine that
    // warms up or gets busier shows as two different plain rows.
    const SegmentCost plain = writeSegments(work.filePath("plain"), seconds, false);
    const SegmentCost fragmented = writeSegments(work.filePath("fragmented"), seconds, true);
    const SegmentCost plainAgain = writeSegments(work.filePath("plain-again"), seconds, false);
    for (const auto &[name, cost] : {std::pair{"plain", plain}, std::pair{"fragmented", fragmented},
                                     std::pair{"plain again", plainAgain}})
        std::printf("  %-12s %8.3f %8.2f\n", name, cost.cpuPerSecond, cost.megabytesPerMinute);
    const double plainCpu = (plain.cpuPerSecond + plainAgain.cpuPerSecond) / 2;
    std::printf("  fragmented / plain: CPU %.3f, size %.4f\n", fragmented.cpuPerSecond / plainCpu,
                fragmented.megabytesPerMinute / plain.megabytesPerMinute);
    return 0;
}

// --- The colour conversion alone ---

// CPU milliseconds that converting whole generated 1920x1080 frames of
// motion to 4:2:0 takes per frame, the way the encoder's ring fills its
// pictures; the frames are drawn first and left out.
int measureConversion(int frames)
{
    GeneratedScreen screen("motion");
    std::vector<QImage> pictures;
    for (int index = 0; index < 8; ++index) {
        screen.draw(index * 7);
        pictures.push_back(screen.frame().copy());
    }
    platform::ffmpeg::Frame frame = platform::ffmpeg::allocateFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    platform::ffmpeg::check(av_frame_get_buffer(frame.get(), 0), QStringLiteral("frame"));
    platform::ffmpeg::BandConverter converter;
    const QRegion whole(0, 0, width, height);
    const double before = processCpuSeconds();
    for (int index = 0; index < frames; ++index)
        converter.convert(pictures[size_t(index) % pictures.size()], whole, frame.get());
    const double milliseconds = (processCpuSeconds() - before) * 1000 / frames;
    std::printf("colour conversion of whole %dx%d frames: %.3f CPU ms per frame, %.3f CPU s/s "
                "at %d fps\n",
                width, height, milliseconds, milliseconds * framesPerSecond / 1000,
                framesPerSecond);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--animate") {
        const QList<QByteArray> size = QByteArray(argc > 3 ? argv[3] : "").split('x');
        return animate(argv[2], size.size() == 2 ? QSize(size[0].toInt(), size[1].toInt())
                                                 : QSize(width, height));
    }
    if (argc > 3 && QByteArray(argv[1]) == "--record")
        return record(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toDouble(),
                      argc > 4 ? QByteArray(argv[4]).toLongLong() : 0);
    if (argc > 3 && QByteArray(argv[1]) == "--record-share")
        return recordShare(argc, argv, QString::fromLocal8Bit(argv[2]),
                           QByteArray(argv[3]).toDouble(),
                           argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString());
    double seconds = 60;
    bool longRun = false;
    bool memoryOnly = false;
    bool sweepOnly = false;
    bool share = false;
    bool fragments = false;
    bool quality = false;
    bool conversion = false;
    QString only;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--seconds" && i + 1 < argc)
            seconds = QByteArray(argv[++i]).toDouble();
        else if (QByteArray(argv[i]) == "--long")
            longRun = true;
        else if (QByteArray(argv[i]) == "--memory-only")
            memoryOnly = true;
        else if (QByteArray(argv[i]) == "--sweep")
            sweepOnly = true;
        else if (QByteArray(argv[i]) == "--portal")
            share = true;
        else if (QByteArray(argv[i]) == "--fragments")
            fragments = true;
        else if (QByteArray(argv[i]) == "--quality")
            quality = true;
        else if (QByteArray(argv[i]) == "--conversion")
            conversion = true;
        else if (QByteArray(argv[i]) == "--only" && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[++i]);
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    if (sweepOnly)
        return sweep(QDir(work.path()), std::min(seconds, 6.0), only);
    if (share)
        return compareShare(QDir(work.path()), seconds);
    if (fragments)
        return compareFragments(QDir(work.path()), seconds);
    if (conversion)
        return measureConversion(1000);
    if (quality)
        return compareQuality(QDir(work.path()), std::min(seconds, 12.0));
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
