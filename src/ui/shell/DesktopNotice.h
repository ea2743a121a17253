#pragma once

#include <QDBusConnection>
#include <QString>

namespace tollix {

// A notification of the desktop's notification service
// (org.freedesktop.Notifications): what a start without a window says where
// a person sees it, since a launcher shows nobody its standard error.
class DesktopNotice final
{
public:
    static constexpr int defaultLimitMs = 2000;

    // Shows summary over body and waits for the service's answer at most
    // limitMs, running the calling thread's events meanwhile; false when no
    // service took it in time. Never waits longer than that, whatever the
    // bus does.
    static bool send(const QString &summary, const QString &body,
                     const QDBusConnection &bus = QDBusConnection::sessionBus(),
                     int limitMs = defaultLimitMs);

    static constexpr const char *service = "org.freedesktop.Notifications";
    static constexpr const char *path = "/org/freedesktop/Notifications";
};

} // namespace tollix
