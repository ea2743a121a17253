// A bug mark on a running recording, timed: from the mark to bug.json on
// disk, and from the mark to the clip finished, with the real recorder on
// the display that DISPLAY names (run under scripts/with-test-services).
//
// It records the display for the buffer's length plus a little (2 minutes of
// buffer by default, 10-s segments, 30 fps, a window moving on screen), then
// marks several times, one after another, with no post-roll. Every clip is
// also joined by `ffmpeg -f concat -c copy` from the same segment files at
// the same moment, side by side; the two take turns going first so neither
// gets the warm file cache every time.
//
//   ninja -C build bench_mark
//   scripts/with-test-services build/bench/bench_mark [--buffer-minutes 2] [--marks 5]

#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/permissions/PermissionProbe.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "app/recording/SystemCaptureEngines.h"
#include "platform/clock/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace tollix;

// A window that moves across the screen, so every frame differs.
class MovingWindow
{
public:
    MovingWindow()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = 0x40a0c0;
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, 400, 300, 0,
                                 CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(m_display, m_window);
        XFlush(m_display);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
        m_timer.start(33);
    }
    ~MovingWindow()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isReady() const { return m_display != nullptr; }

private:
    void step()
    {
        m_x = (m_x + 7) % 1200;
        XMoveWindow(m_display, m_window, m_x, (m_x / 3) % 600);
        XFlush(m_display);
    }

    Display *m_display = nullptr;
    Window m_window = 0;
    QTimer m_timer;
    int m_x = 0;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The real engines, with every clip export timed next to ffmpeg's
// stream-copy concatenation of the same segment files.
class SideBySideEngines final : public CaptureEngines
{
public:
    AvailableContent loadContent() override { return m_real.loadContent(); }
    std::shared_ptr<RecordingEngine> makeRecorder(const QString &bufferDirectory,
                                                  const ScreenRecorder::Options &options) override
    {
        return m_real.makeRecorder(bufferDirectory, options);
    }
    QFuture<bool> writeThumbnail(const QString &clip, double clipTime,
                                 const QString &output) override
    {
        return m_real.writeThumbnail(clip, clipTime, output);
    }
    QFuture<QList<SegmentInfo>> leftoverSegments(const QString &bufferDirectory) override
    {
        return m_real.leftoverSegments(bufferDirectory);
    }
    std::optional<QRect> frameRect(const AvailableContent &content,
                                   const CaptureSource &source) override
    {
        return m_real.frameRect(content, source);
    }
    void pickTarget(WindowPickController::Completion completion) override
    {
        m_real.pickTarget(std::move(completion));
    }

    QFuture<ExportedClip> exportClip(const QList<SegmentInfo> &segments,
                                     const QString &output) override
    {
        exportStarted.push_back(platform::Clock::system().hostTime());
        segmentCounts.push_back(segments.size());
        const bool ffmpegFirst = tollixMs.size() % 2 == 1;
        if (ffmpegFirst)
            ffmpegMs.push_back(concatenate(segments, output + ".ffmpeg.mp4"));
        QElapsedTimer timer;
        timer.start();
        QFuture<ExportedClip> exported = m_real.exportClip(segments, output);
        QFutureWatcher<ExportedClip> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(exported);
        if (!exported.isFinished())
            loop.exec();
        tollixMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!ffmpegFirst)
            ffmpegMs.push_back(concatenate(segments, output + ".ffmpeg.mp4"));
        return exported;
    }

    SystemCaptureEngines &real() { return m_real; }

    std::vector<double> exportStarted;
    std::vector<qsizetype> segmentCounts;
    std::vector<double> tollixMs;
    std::vector<double> ffmpegMs;

private:
    static double concatenate(const QList<SegmentInfo> &segments, const QString &output)
    {
        const QString list = output + ".txt";
        QFile file(list);
        if (!file.open(QIODevice::WriteOnly))
            return -1;
        for (const SegmentInfo &segment : segments)
            file.write("file '" + segment.url.toUtf8() + "'\n");
        file.close();
        QElapsedTimer timer;
        timer.start();
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "concat", "-safe", "0", "-i", list, "-c",
                                "copy", "-movflags", "+faststart", output});
        ffmpeg.waitForFinished(-1);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        QFile::remove(output);
        return ffmpeg.exitCode() == 0 ? ms : -1;
    }

    SystemCaptureEngines m_real;
};

void waitUntil(const std::function<bool()> &condition)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(5);
    if (!condition())
        loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    qint64 bufferMinutes = 2;
    int marks = 5;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--buffer-minutes")
            bufferMinutes = QByteArray(argv[++i]).toLongLong();
        else if (QByteArray(argv[i]) == "--marks")
            marks = QByteArray(argv[++i]).toInt();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MovingWindow moving;
    if (!moving.isReady()) {
        std::fprintf(stderr, "No X display: run under scripts/with-test-services\n");
        return 1;
    }
    QTemporaryDir work;
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    settings.setBufferMinutes(bufferMinutes);
    settings.setSegmentSeconds(10);
    settings.setFramesPerSecond(30);
    settings.setPostRollSeconds(0);
    settings.setAutoAnalyze(false);
    settings.setPlayCaptureSound(false);
    const LibraryStore store{work.path()};
    SideBySideEngines engines;
    SystemPermissionProbe permissions;
    AppModel::Services services;
    services.capture = &engines;
    services.input = &engines.real();
    services.permissions = &permissions;
    services.beep = [] {};
    AppModel model(settings, store, services, false);

    const AvailableContent content = model.recording().loadAvailableContent();
    model.recording().startRecording(CaptureSource{content.displays.first()});
    if (model.activeRecording().recordingState() != RecordingState::recording) {
        std::fprintf(stderr, "The recording did not start: %s\n",
                     qPrintable(model.recording().lastError().value_or(QString())));
        return 1;
    }
    const double recordSeconds = double(bufferMinutes) * 60 + 5;
    std::printf("Recording %.0f s of a moving window before the first mark…\n", recordSeconds);
    std::fflush(stdout);
    const double started = platform::Clock::system().hostTime();
    waitUntil([&] { return platform::Clock::system().hostTime() - started >= recordSeconds; });

    std::vector<double> toBugJson;
    std::vector<double> toClip;
    for (int i = 0; i < marks; ++i) {
        const double marked = platform::Clock::system().hostTime();
        QElapsedTimer timer;
        timer.start();
        model.marking().markBug();
        const double markMs = double(timer.nsecsElapsed()) / 1e6;
        const BugCapture capture = *model.library().bug(*model.marking().lastMarkedBugID());
        const Session session = *model.library().session(capture.sessionID);
        if (!QFileInfo::exists(*store.bugFolderPath(capture, session) + "/bug.json")) {
            std::fprintf(stderr, "bug.json was not written\n");
            return 1;
        }
        toBugJson.push_back(markMs);
        waitUntil([&] { return model.marking().pendingCaptureCount() == 0; });
        const double startDelayMs = (engines.exportStarted.back() - marked) * 1000;
        toClip.push_back(startDelayMs + engines.tollixMs.back());
        std::printf("mark %d: bug.json %.2f ms, clip %.0f ms (%lld segments; export %.0f ms, "
                    "ffmpeg concat %.0f ms)\n",
                    i + 1, markMs, toClip.back(), qlonglong(engines.segmentCounts.back()),
                    engines.tollixMs.back(), engines.ffmpegMs.back());
        std::fflush(stdout);
    }
    auto stop = model.recording().stopRecording();
    waitUntil([&] { return model.activeRecording().recordingState() == RecordingState::idle; });

    const double tollix = median(engines.tollixMs);
    const double ffmpeg = median(engines.ffmpegMs);
    std::printf("\nmedian of %d marks, %lld-minute buffer:\n", marks, qlonglong(bufferMinutes));
    std::printf("  mark to bug.json          %8.2f ms   (goal: under 50 ms)\n", median(toBugJson));
    std::printf("  mark to capture.mp4 done  %8.0f ms\n", median(toClip));
    std::printf("  clip export               %8.0f ms\n", tollix);
    std::printf("  ffmpeg -f concat -c copy  %8.0f ms\n", ffmpeg);
    std::printf("  export / ffmpeg           %8.2f     (goal: at most 1.2)\n",
                ffmpeg > 0 ? tollix / ffmpeg : 0.0);
    return 0;
}
