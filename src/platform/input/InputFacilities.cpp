#include "platform/input/InputFacilities.h"

#include "platform/screen/ScreenError.h"

#include "platform/x11/XConnection.h"

#include <X11/extensions/XInput2.h>

namespace tollix::platform {

namespace {

std::unique_ptr<x11::XConnection> openDisplay()
{
    try {
        return x11::XConnection::open();
    } catch (const ScreenError &) {
        return nullptr;
    }
}

} // namespace

bool xDisplayIsReachable()
{
    return openDisplay() != nullptr;
}

bool xDisplayHasXInput2()
{
    const auto connection = openDisplay();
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
