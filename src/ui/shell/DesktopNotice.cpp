#include "ui/shell/DesktopNotice.h"

#include "model/AppLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace tollix {

bool DesktopNotice::send(const QString &summary, const QString &body, const QDBusConnection &bus,
                         int limitMs)
{
    if (!bus.isConnected()) {
        AppLog::app().info(QStringLiteral("No session bus for a desktop notification"));
        return false;
    }
    const QString interface = QString::fromLatin1(service);
    QDBusMessage notify = QDBusMessage::createMethodCall(interface, QString::fromLatin1(path),
                                                         interface, QStringLiteral("Notify"));
    // The desktop file names the sender; a normal urgency stays until seen
    // where the desktop keeps a list of notifications.
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tollix"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    notify << QStringLiteral("Tollix") << uint(0) << QStringLiteral("tollix") << summary << body
           << QStringList() << hints << int(-1);

    // The call's own time-out bounds the wait too, so a bus that never
    // answers cannot keep the loop below running.
    QDBusConnection connection(bus);
    QDBusPendingCallWatcher watcher(connection.asyncCall(notify, limitMs));
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!watcher.isFinished()) {
        limit.start(limitMs);
        loop.exec();
    }
    if (!watcher.isFinished() || watcher.isError()) {
        AppLog::app().info(
            QStringLiteral("No desktop notification shown (%1)"),
            logPublic(watcher.isFinished() ? watcher.error().name() : QStringLiteral("no answer")));
        return false;
    }
    return true;
}

} // namespace tollix
