// Loading a large library: 10,000 captures in 200 sessions.
//
//   bench_library_load            builds the library in a temporary folder,
//                                 then loads it in a fresh process
//   bench_library_load --load DIR loads DIR once and prints the timing

#include "model/JsonCoding.h"
#include "storage/LibraryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace tollix;

namespace {

constexpr int sessionCount = 200;
constexpr int capturesPerSession = 50;

QJsonObject richCapture()
{
    QFile file(QStringLiteral(TOLLIX_BENCH_DATA_DIR "/bugs/bug.json"));
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

void buildLibrary(const QString &root)
{
    LibraryStore store(root);
    const QJsonObject rich = richCapture();
    const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
    for (int s = 0; s < sessionCount; ++s) {
        Session session;
        session.id = QUuid::createUuid();
        session.startedAt = start.addSecs(s * 3600);
        session.folderName = LibraryStore::folderName(session.startedAt, session.id);
        store.ensureSessionFolder(session);
        QString error;
        if (!LibraryStore::writeAtomically(*store.sessionFolder(session) + "/session.json",
                                           LibraryStore::encode(session.toJson()), &error))
            qFatal("Could not write a session: %s", qPrintable(error));
        for (int c = 1; c <= capturesPerSession; ++c) {
            BugCapture capture = BugCapture::fromJson(rich);
            capture.id = QUuid::createUuid();
            capture.number = c;
            capture.folderName = QStringLiteral("bug-%1_%2")
                                     .arg(c, 2, 10, QLatin1Char('0'))
                                     .arg(json::uuidText(capture.id).left(8));
            store.saveBug(capture, session);
        }
    }
}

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
