#include "app/permissions/PermissionProbe.h"
#include "platform/screen/ScreenError.h"

#include <QtGlobal>

// Xlib after every Qt header: its macros clash with Qt's names.
#include "platform/x11/XConnection.h"

namespace tollix {

namespace {

// A display Tollix can grab from: the screen recorder reads it with shared
// memory, or through a composite pixmap when shared memory is refused.
bool recordableDisplay()
{
    // Through the connection type that sets Xlib up for threads first: a
    // bare XOpenDisplay here could race the capture threads' connections.
    try {
        const std::unique_ptr<platform::x11::XConnection> connection =
            platform::x11::XConnection::open();
        return !connection->isBroken() && (connection->hasShm() || connection->hasComposite());
    } catch (const platform::ScreenError &) {
        return false;
    }
}

} // namespace

bool SystemPermissionProbe::isGranted(PermissionKind kind) const
{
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

bool SystemPermissionProbe::isWaylandWithoutX() const
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           qEnvironmentVariableIsEmpty("DISPLAY");
}

} // namespace tollix
