#include "app/permissions/PermissionProbe.h"
#include "platform/screen/DesktopSession.h"
#include "platform/screen/ScreenError.h"
#include "platform/screen/ScreenReadCheck.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

// Xlib after every Qt header: its macros clash with Qt's names.
#include "platform/x11/XConnection.h"

namespace tollix {

namespace {

// A display Tollix can grab from: the screen recorder reads it with shared
// memory, or through a composite pixmap when shared memory is refused, and
// a copy of its root window changes what it is copied into (a rootless
// XWayland takes the copy without an error and writes nothing).
bool recordableDisplay()
{
    // Through the connection type that sets Xlib up for threads first: a
    // bare XOpenDisplay here could race the capture threads' connections.
    try {
        const std::unique_ptr<platform::x11::XConnection> connection =
            platform::x11::XConnection::open();
        return !connection->isBroken() && (connection->hasShm() || connection->hasComposite()) &&
               platform::readsRootWindow(*connection);
    } catch (const platform::ScreenError &) {
        return false;
    }
}

// The desktop portal runs or starts on demand. Only the bus itself is
// asked, which answers at once; the portal's own answers come when a
// recording starts.
bool desktopPortalOffered()
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
    if (bus->isServiceRegistered(portal).value())
        return true;
    const QDBusReply<QStringList> activatable = bus->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(portal);
}

} // namespace

SystemPermissionProbe::SystemPermissionProbe(std::function<bool()> desktopBindsHotKeys)
    : m_desktopBindsHotKeys(std::move(desktopBindsHotKeys))
{}

bool SystemPermissionProbe::isGranted(PermissionKind kind) const
{
    if (!unavailableReason(kind).isEmpty())
        return false;
    // The desktop asks the user when a recording starts.
    if (kind == PermissionKind::screenRecording && isWaylandSession())
        return true;
    if (kind == PermissionKind::screenRecording)
        return recordableDisplay();
    return tollix::isGranted(kind);
}

bool SystemPermissionProbe::wasAsked(PermissionKind kind) const
{
    if (kind == PermissionKind::screenRecording)
        return isGranted(kind);
    return tollix::wasAsked(kind);
}

bool SystemPermissionProbe::isWaylandSession() const
{
    return platform::desktopSession() == platform::DesktopSession::wayland;
}

QString SystemPermissionProbe::unavailableReason(PermissionKind kind) const
{
    if (!isWaylandSession())
        return {};
    if (kind == PermissionKind::screenRecording && desktopPortalOffered())
        return {};
    return waylandReason(kind);
}

QString SystemPermissionProbe::hotKeyUnavailableReason() const
{
    if (!isWaylandSession() || (m_desktopBindsHotKeys && m_desktopBindsHotKeys()))
        return {};
    return waylandHotKeyReason(QCoreApplication::applicationFilePath());
}

QString SystemPermissionProbe::waylandReason(PermissionKind kind)
{
    switch (kind) {
    case PermissionKind::screenRecording:
        return QStringLiteral("Not available in this Wayland session: the desktop offers no "
                              "screen sharing portal (xdg-desktop-portal with a backend for this "
                              "desktop). Install one, or log in to an X11 session to record.");
    case PermissionKind::inputMonitoring:
        return QStringLiteral("Not available in a Wayland session: it lets no application "
                              "watch the clicks and keys of other applications.");
    default:
        return {};
    }
}

QString SystemPermissionProbe::waylandHotKeyReason(const QString &program)
{
    return QStringLiteral("Not available in a Wayland session: the key reaches Tollix only while "
                          "one of XWayland's windows has focus. Mark bugs from the Tollix menu, "
                          "or add a custom shortcut in the desktop's keyboard settings that "
                          "runs: ") +
           program + QStringLiteral(" --mark");
}

} // namespace tollix
