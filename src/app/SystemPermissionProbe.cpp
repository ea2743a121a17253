#include "app/PermissionProbe.h"

#include <QtGlobal>

// Xlib after every Qt header: its macros clash with Qt's names.
#include <X11/Xlib.h>

namespace tollix {

namespace {

// A display Tollix can grab from: the screen recorder reads it with shared
// memory, or through a composite pixmap when shared memory is refused.
bool recordableDisplay()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    const bool shm = XQueryExtension(display, "MIT-SHM", &opcode, &event, &error);
    const bool composite = XQueryExtension(display, "Composite", &opcode, &event, &error);
    XCloseDisplay(display);
    return shm || composite;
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
