// Start-up of the application model over a large library: 10,000 captures
// in 200 sessions, from the model's construction until the library is
// loaded, in a fresh process. Prints the time and the peak resident memory.
// Goal: under 1 s and under 150 MB.
//
//   bench_startup                builds the library in a temporary folder,
//                                then starts a model over it in a fresh process
//   bench_startup --start DIR    starts a model over DIR once and prints the figures
//   bench_startup --read DIR     only reads DIR with the library store, for comparison
//   bench_startup --read-worker DIR   the same read on a worker thread
//   bench_startup --build DIR    only builds the library in DIR, to time the others by hand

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
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent>

#include <sys/resource.h>

#include <cstdio>

using namespace tollix;
using bench::buildLibrary;
using bench::capturesPerSession;
using bench::sessionCount;

namespace {

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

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
    while (loadedAt == 0 || model.isLoadingLibrary())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double startedAt = timer.nsecsElapsed() / 1e9;

    std::printf("model over %lld captures in %lld sessions: library loaded after %.3f s, "
                "start-up done after %.3f s; peak resident memory %.1f MB\n",
                static_cast<long long>(model.library().bugs().size()),
                static_cast<long long>(model.library().sessions().size()), loadedAt, startedAt,
                peakResidentMegabytes());
    return model.library().bugs().size() == sessionCount * capturesPerSession ? 0 : 1;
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == u"--start")
        return startOnce(arguments.at(2));
    if (arguments.size() == 3 && arguments.at(1) == u"--read")
        return readOnce(arguments.at(2));
    if (arguments.size() == 3 && arguments.at(1) == u"--read-worker")
        return readOnWorker(arguments.at(2));
    if (arguments.size() == 3 && arguments.at(1) == u"--build") {
        buildLibrary(arguments.at(2));
        return 0;
    }

    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    buildLibrary(dir.path());
    std::printf("built %d captures in %d sessions: %.1f s\n", sessionCount * capturesPerSession,
                sessionCount, timer.nsecsElapsed() / 1e9);
    std::fflush(stdout);

    // Alternating, so that a busy machine weighs on both alike.
    int status = 0;
    for (int run = 0; run < 3; ++run) {
        runFresh(QStringLiteral("--read"), dir.path());
        status |= runFresh(QStringLiteral("--start"), dir.path());
    }
    return status;
}
