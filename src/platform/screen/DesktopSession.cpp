#include "platform/screen/DesktopSession.h"

namespace tollix::platform {

DesktopSession desktopSession(const QProcessEnvironment &environment)
{
    const QString type = environment.value(QStringLiteral("XDG_SESSION_TYPE")).trimmed();
    if (type.compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0 ||
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return DesktopSession::wayland;
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return DesktopSession::x11;
    return DesktopSession::none;
}

QByteArray qtPlatformFor(const QProcessEnvironment &environment)
{
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    if (desktopSession(environment) != DesktopSession::wayland ||
        environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return {};
    return QByteArrayLiteral("xcb");
}

} // namespace tollix::platform
