#include "app/AppModel.h"
#include "model/AppLog.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/OwnerOnlyFiles.h"
#include "platform/process/ChildProcess.h"
#include "platform/queue/OwnThreads.h"
#include "platform/queue/SerialQueue.h"
#include "platform/screen/DesktopSession.h"
#include "storage/AppSettings.h"
#include "storage/LibraryLock.h"
#include "storage/LibraryStore.h"
#include "ui/shell/DesktopNotice.h"
#include "ui/shell/SingleInstance.h"
#include "ui/shell/TollixApplication.h"
#include "ui/update/ApplicationUpdates.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    // Clips, frames, notes and settings are the user's alone, whatever the
    // umask; set before any thread or library writes a file.
    tollix::platform::OwnerOnlyFiles::restrictNewFiles();
    // Whatever a tool that Tollix starts leaves behind comes back to Tollix.
    tollix::platform::becomeSubreaper();
    // Capture clips play through Qt Multimedia's FFmpeg backend, which reads
    // the recorder's H.264 files without further system packages.
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // Chosen before the application object exists, which reads it once.
    if (const QByteArray platform = tollix::platform::qtPlatformFor(); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tollix"));
    app.setOrganizationName(QStringLiteral("tollix"));
    app.setDesktopFileName(QStringLiteral("tollix"));
    const QStringList arguments = app.arguments().mid(1);

    // A later start hands its arguments (a tollix: link among them) to the
    // running Tollix and ends before it opens the library.
    tollix::SingleInstance instance;
    if (instance.handOver(arguments))
        return 0;
    if (!instance.listen()) {
        // Another Tollix began listening meanwhile.
        if (instance.handOver(arguments))
            return 0;
        tollix::AppLog::app().error(
            QStringLiteral("Could not listen for later starts at %1; running without"),
            tollix::logPublic(tollix::SingleInstance::serverName()));
    }

    // A copy that missed the running one (another runtime folder, another
    // session) would work on the same library: it says who holds the
    // library and ends before reading or writing anything of it.
    tollix::LibraryLock::Refusal refusal;
    const QString libraryRoot = tollix::LibraryStore::locate();
    const std::unique_ptr<tollix::LibraryLock> libraryLock =
        tollix::LibraryLock::take(libraryRoot, &refusal);
    if (!libraryLock) {
        tollix::AppLog::app().error(QStringLiteral("Ended at start: process %1 holds the library"),
                                    tollix::logPublic(refusal.holder
                                                          ? QString::number(*refusal.holder)
                                                          : QStringLiteral("?")));
        std::fprintf(stderr, "%s\n", refusal.message.toLocal8Bit().constData());
        // Started from a launcher, nobody reads standard error.
        tollix::DesktopNotice::send(QStringLiteral("Tollix is already running"), refusal.message);
        return 1;
    }

    // What an earlier Tollix made under a looser umask.
    tollix::platform::OwnerOnlyFiles::tightenInBackground(
        {QFileInfo(tollix::platform::UserDefaults::standardPath()).absolutePath(), libraryRoot})
        .then([](qsizetype changed) {
            if (changed > 0)
                tollix::AppLog::store().info("Made %1 earlier files and folders private to their "
                                             "user",
                                             changed);
        });

    tollix::ApplicationUpdates updates;
    tollix::TollixApplication application(tollix::AppSettings::shared(), &instance, &updates);
    application.launch();
    // A tollix: link given to the first start finds no sign-in waiting.
    application.openArguments(arguments);
    QObject::connect(&updates.updater(), &tollix::AppUpdater::quitRequested, &application,
                     [&application] { application.quit().requestQuit(QStringLiteral("update")); });
    tollix::AppModel &model = application.model();
    updates.start(model.activeRecording(), model.marking(), tollix::AppSettings::shared());
    const int status = app.exec();
    // Tools, agents and scans still running are stopped and waited for.
    tollix::platform::OwnThreads::stopAll();
    // Queues let go on the way out finish their last jobs first.
    tollix::platform::SerialQueue::waitForEndings(std::chrono::seconds(5));
    // A staged update replaces this program now; the program it restarts
    // must find no instance listening.
    instance.close();
    updates.updater().finishBeforeExit();
    return status;
}
