// Loading a large library: 10,000 captures in 200 sessions.
//
//   bench_library_load            builds the library in a temporary folder,
//                                 then loads it in a fresh process
//   bench_library_load --load DIR loads DIR once and prints the timing

#include "model/JsonCoding.h"
#include "storage/LibraryStore.h"
#include "support/BenchLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace tollix;
using bench::buildLibrary;
using bench::capturesPerSession;
using bench::sessionCount;

namespace {

int loadOnce(const QString &root)
{
    QElapsedTimer timer;
    timer.start();
    LibraryStore store(root);
    const LoadedLibrary library = store.load();
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("loaded %lld captures in %lld sessions: %.3f s, %.0f captures/s\n",
                static_cast<long long>(library.captures.size()),
                static_cast<long long>(library.sessions.size()), seconds,
                library.captures.size() / seconds);
    return library.captures.size() == sessionCount * capturesPerSession ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == u"--load")
        return loadOnce(arguments.at(2));

    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    buildLibrary(dir.path());
    std::printf("built %d captures in %d sessions: %.1f s\n", sessionCount * capturesPerSession,
                sessionCount, timer.nsecsElapsed() / 1e9);
    std::fflush(stdout);

    QProcess load;
    load.setProcessChannelMode(QProcess::ForwardedChannels);
    load.start(app.applicationFilePath(), {QStringLiteral("--load"), dir.path()});
    load.waitForFinished(-1);
    return load.exitCode();
}
