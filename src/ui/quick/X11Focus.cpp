#include "ui/quick/X11Focus.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace tollix::X11Focus {

namespace {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

std::optional<std::uint32_t> current()
{
    xcb_connection_t *c = connection();
    if (!c)
        return std::nullopt;
    xcb_get_input_focus_reply_t *reply =
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!reply)
        return std::nullopt;
    const std::uint32_t focus = reply->focus;
    std::free(reply);
    // None and PointerRoot are no window to go back to.
    if (focus <= 1)
        return std::nullopt;
    return focus;
}

void restore(std::uint32_t window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    xcb_generic_error_t *error = xcb_request_check(
        c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME));
    std::free(error);
}

} // namespace tollix::X11Focus
