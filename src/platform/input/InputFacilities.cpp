#include "platform/input/InputFacilities.h"

#include "platform/screen/ScreenError.h"

#include "platform/x11/XConnection.h"

#include <X11/extensions/XInput2.h>

#include <memory>
#include <mutex>

namespace tollix::platform {

namespace {

// One connection kept for every check. Opening and closing a connection per
// check adds and removes the display in Xlib's per-extension lists, which the
// recorder's and the input tap's threads read without a lock: a check during a
// recording could then crash them. Never closed: at exit the connection's
// own bookkeeping may already be gone.
std::mutex probeMutex;
x11::XConnection *probeConnection = nullptr;

// Call with probeMutex held.
x11::XConnection *probeDisplay()
{
    if (probeConnection) {
        // A round trip notices a server that went away since the last check.
        XSync(probeConnection->display(), False);
        if (probeConnection->isBroken()) {
            delete probeConnection;
            probeConnection = nullptr;
        }
    }
    if (!probeConnection) {
        try {
            probeConnection = x11::XConnection::open().release();
        } catch (const ScreenError &) {
            return nullptr;
        }
    }
    return probeConnection;
}

} // namespace

bool xDisplayIsReachable()
{
    std::lock_guard lock(probeMutex);
    return probeDisplay() != nullptr;
}

bool xDisplayHasXInput2()
{
    std::lock_guard lock(probeMutex);
    x11::XConnection *connection = probeDisplay();
    if (!connection)
        return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (!XQueryExtension(connection->display(), "XInputExtension", &opcode, &event, &error))
        return false;
    int major = 2;
    int minor = 0;
    return XIQueryVersion(connection->display(), &major, &minor) == Success && major >= 2;
}

} // namespace tollix::platform
