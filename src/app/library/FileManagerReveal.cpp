#include "app/library/FileManagerReveal.h"

#include "model/AppLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <chrono>

#include <QCoro/QCoroSignal>

namespace tollix {

namespace {

// The file manager answers over the bus at once or not at all.
constexpr int busLimitMs = 5000;
// A launcher still running after this has started the file manager in its
// own place (some run it in the foreground): that counts as shown.
constexpr int launcherLimitMs = 10000;
const QString launcherName = QStringLiteral("xdg-open");

// Why the launcher that ended did not open the folder, or nothing when it did.
std::optional<QString> launcherFailure(QProcess &launcher)
{
    if (launcher.exitStatus() != QProcess::NormalExit)
        return launcherName + QStringLiteral(" stopped before it opened the folder");
    if (launcher.exitCode() == 0)
        return std::nullopt;
    const QString said = QString::fromLocal8Bit(launcher.readAllStandardError()).trimmed();
    const QString firstLine = said.section(u'\n', 0, 0).trimmed();
    if (!firstLine.isEmpty())
        return firstLine;
    return launcherName + QStringLiteral(" ended with status ") +
           QString::number(launcher.exitCode());
}

// Tells of a process's state changes with a signal of its own. QProcess's
// signal carries a private tag, passed as a null pointer when the signal is
// queued, that a coroutine waiting on the signal would bind a reference to.
class StateChanges : public QObject
{
    Q_OBJECT

public:
    explicit StateChanges(QProcess *process)
    {
        connect(process, &QProcess::stateChanged, this, &StateChanges::changed);
    }

signals:
    void changed();
};

// Waits until the launcher leaves its starting state; true when it runs.
// A launcher that cannot start never says it started (only that it failed),
// so the wait is for its state and not for its start.
QCoro::Task<bool> launcherStarted(QProcess *launcher)
{
    StateChanges changes(launcher);
    while (launcher->state() == QProcess::Starting) {
        const auto changed = co_await qCoro(&changes, &StateChanges::changed,
                                            std::chrono::milliseconds(launcherLimitMs));
        if (!changed)
            co_return false;
    }
    co_return launcher->state() == QProcess::Running;
}

QCoro::Task<std::optional<QString>> openFolder(QString folder)
{
    // Not owned by the task: a launcher still at work when its time is up
    // is left running and goes once it ends.
    auto *launcher = new QProcess;
    launcher->setProgram(launcherName);
    launcher->setArguments({folder});
    launcher->setStandardInputFile(QProcess::nullDevice());
    launcher->setStandardOutputFile(QProcess::nullDevice());
    launcher->start();
    if (!co_await launcherStarted(launcher)) {
        const QString reason =
            launcherName + QStringLiteral(" could not start: ") + launcher->errorString();
        launcher->deleteLater();
        co_return reason;
    }
    const auto finished =
        co_await qCoro(launcher, &QProcess::finished, std::chrono::milliseconds(launcherLimitMs));
    if (!finished) {
        QObject::connect(launcher, &QProcess::finished, launcher, &QObject::deleteLater);
        co_return std::nullopt;
    }
    const std::optional<QString> failure = launcherFailure(*launcher);
    launcher->deleteLater();
    co_return failure;
}

} // namespace

QCoro::Task<std::optional<QString>> showInFileManager(QString path)
{
    const QFileInfo info(path);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call, busLimitMs));
    co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    if (!watcher.isError())
        co_return std::nullopt;
    AppLog::app().info(QStringLiteral("No file manager answered (%1); opening the folder"),
                       logPublic(watcher.error().name()));
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    std::optional<QString> failure = co_await openFolder(folder);
    if (failure)
        AppLog::app().error(QStringLiteral("The folder did not open: %1"), logPublic(*failure));
    co_return failure;
}

void revealInFileManager(const QString &path)
{
    // Runs to its end on its own; it logs what went wrong.
    showInFileManager(path);
}

} // namespace tollix

#include "FileManagerReveal.moc"
