// Start-up of the application model over a large library: 10,000 and 50,000
// captures in sessions of 50, from the model's construction until the
// library is loaded, in a fresh process. Prints the time, the peak resident
// memory while loading, the memory once settled, what each capture adds to
// it over an empty library, and how long a task given to the shared thread
// pool waits while the load runs (a window's painting waits as long). Goals
// at 50,000: start-up under 1 s, settled under 200 MB, peak under 250 MB.
//
//   bench_startup [--captures N]...  builds each library in a temporary folder,
//                                then starts a model over it in fresh processes
//   bench_startup --start DIR    starts a model over DIR once and prints the figures
//   bench_startup --read DIR     only reads DIR with the library store, for comparison
//   bench_startup --read-worker DIR   the same read on a worker thread
//   bench_startup --build DIR [--captures N]   only builds the library in DIR,
//                                to time the others by hand
//   --same-texts                 builds the captures with one set of texts, which
//                                the load then keeps once: the figures flatter

#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"
#include "model/JsonCoding.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/BenchLibrary.h"
#include "ui/shell/SystemServices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cstdio>

using namespace tollix;
using bench::buildLibrary;
using bench::peakResidentMegabytes;
using bench::residentMegabytes;

namespace {

int startOnce(const QString &root)
{
    // Settings of their own, so the user's hot keys and choices stay untouched.
    QTemporaryDir settingsFolder;
    platform::UserDefaults defaults(settingsFolder.filePath(QStringLiteral("defaults.json")));
    AppSettings settings(defaults);
    SystemServices system;

    QElapsedTimer timer;
    timer.start();
    LibraryStore store(root);
    AppModel model(settings, store, system.services());
    double loadedAt = 0;
    QObject::connect(&model, &AppModel::libraryLoadedChanged,
                     [&] { loadedAt = timer.nsecsElapsed() / 1e9; });
    model.startUp();
    // Waiting in an event loop leaves the processors to the load, as the
    // application's main thread does; processing events for a time limit
    // would keep polling instead.
    QEventLoop waiting;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (loadedAt != 0 && !model.isLoadingLibrary())
            waiting.quit();
    });
    check.start(5);
    // Qt's painter hands large fills (a gradient, a long border) to the
    // shared thread pool and waits for them: a task given to that pool
    // every 16 ms meanwhile shows how long a paint would wait.
    std::atomic<qint64> worstWait = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, [&] {
        const qint64 given = clock.nsecsElapsed();
        QThreadPool::globalInstance()->start([&worstWait, &clock, given] {
            const qint64 wait = clock.nsecsElapsed() - given;
            for (qint64 seen = worstWait;
                 wait > seen && !worstWait.compare_exchange_weak(seen, wait);)
                ;
        });
    });
    frames.start(16);
    waiting.exec();
    frames.stop();
    QThreadPool::globalInstance()->waitForDone();
    const double startedAt = timer.nsecsElapsed() / 1e9;
    const double peak = peakResidentMegabytes();
    // What start-up queued behind the load (and the pool's last tasks) runs
    // before the resident memory counts as settled.
    QTimer::singleShot(1000, &waiting, &QEventLoop::quit);
    waiting.exec();

    std::printf("model over %lld captures in %lld sessions: library loaded after %.3f s, "
                "start-up done after %.3f s; peak resident memory %.1f MB, settled %.1f MB\n",
                static_cast<long long>(model.library().bugs().size()),
                static_cast<long long>(model.library().sessions().size()), loadedAt, startedAt,
                peak, residentMegabytes());
    std::printf("  a task given to the shared thread pool every 16 ms while loading waited at "
                "worst %.1f ms\n",
                worstWait.load() / 1e6);
    std::fflush(stdout);
    return 0;
}

int readOnce(const QString &root)
{
    QElapsedTimer timer;
    timer.start();
    LibraryStore store(root);
    const LoadedLibrary library = store.load();
    const QList<Project> projects = store.loadProjects();
    std::printf("library store alone: %lld captures and %lld projects read in %.3f s; peak "
                "resident memory %.1f MB\n",
                static_cast<long long>(library.captures.size()),
                static_cast<long long>(projects.size()), timer.nsecsElapsed() / 1e9,
                peakResidentMegabytes());
    std::fflush(stdout);
    return 0;
}

// The same read on a worker thread, as the model's start-up does it.
int readOnWorker(const QString &root)
{
    QElapsedTimer timer;
    timer.start();
    LibraryStore store(root);
    QFuture<qsizetype> read = QtConcurrent::run([&store] { return store.load().captures.size(); });
    const qsizetype count = read.result();
    std::printf("library store on a worker thread: %lld captures read in %.3f s\n",
                static_cast<long long>(count), timer.nsecsElapsed() / 1e9);
    return 0;
}

int runFresh(const QString &mode, const QString &root)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QCoreApplication::applicationFilePath(), {mode, root});
    process.waitForFinished(-1);
    return process.exitCode();
}

// The settled figure of a start printed by a fresh process, with its line
// passed on.
double startFresh(const QString &root)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start"), root});
    process.waitForFinished(-1);
    const QByteArray line = process.readAllStandardOutput();
    std::fputs(line.constData(), stdout);
    std::fflush(stdout);
    const qsizetype at = line.lastIndexOf("settled ");
    return at < 0 ? -1 : line.mid(at + 8).split(' ').first().toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = app.arguments();
    const QList<int> counts = bench::captureCounts(arguments);
    const bench::Texts texts = arguments.removeAll(QStringLiteral("--same-texts")) > 0
                                   ? bench::Texts::same
                                   : bench::Texts::distinct;
    if (arguments.size() == 3 && arguments.at(1) == u"--start")
        return startOnce(arguments.at(2));
    if (arguments.size() == 3 && arguments.at(1) == u"--read")
        return readOnce(arguments.at(2));
    if (arguments.size() == 3 && arguments.at(1) == u"--read-worker")
        return readOnWorker(arguments.at(2));
    if (arguments.size() == 3 && arguments.at(1) == u"--build") {
        buildLibrary(arguments.at(2), bench::sessionsFor(counts.first()), bench::capturesPerSession,
                     texts);
        return 0;
    }

    // The memory of a model over no captures, which every capture adds to.
    QTemporaryDir empty;
    std::printf("empty library:\n");
    const double emptySettled = startFresh(empty.path());

    int status = 0;
    for (const int count : counts) {
        QTemporaryDir dir;
        QElapsedTimer timer;
        timer.start();
        buildLibrary(dir.path(), bench::sessionsFor(count), bench::capturesPerSession, texts);
        std::printf("\nbuilt %d captures in %d sessions: %.1f s\n", count,
                    bench::sessionsFor(count), timer.nsecsElapsed() / 1e9);
        std::fflush(stdout);

        // Alternating, so that a busy machine weighs on both alike.
        double settled = 0;
        for (int run = 0; run < 3; ++run) {
            status |= runFresh(QStringLiteral("--read"), dir.path());
            settled = startFresh(dir.path());
            status |= settled < 0 ? 1 : 0;
        }
        std::printf("memory per capture at %d: %.2f KB over the empty library's %.1f MB "
                    "(goal: settled under 200 MB and peak under 250 MB at 50,000)\n",
                    count, (settled - emptySettled) * 1024 / count, emptySettled);
        std::fflush(stdout);
    }
    return status;
}
