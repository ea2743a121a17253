#include "display/EventLoopPing.h"

#include <X11/Xlib.h>

#include <poll.h>

namespace tollix::test {

namespace {

Display *asDisplay(void *display)
{
    return static_cast<Display *>(display);
}

} // namespace

EventLoopPing::EventLoopPing()
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    Display *display = asDisplay(m_display);
    // The answer comes as a client message to the root window.
    XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask | SubstructureNotifyMask);
    XSync(display, False);
}

EventLoopPing::~EventLoopPing()
{
    if (m_display)
        XCloseDisplay(asDisplay(m_display));
}

bool EventLoopPing::answers(quint64 window, std::chrono::milliseconds limit, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (pingOnce(window, limit))
            return true;
    }
    return false;
}

bool EventLoopPing::pingOnce(quint64 window, std::chrono::milliseconds limit)
{
    if (!m_display)
        return false;
    Display *display = asDisplay(m_display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    const long stamp = ++m_stamp;

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(ping);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = long(window);
    XSendEvent(display, Window(window), False, NoEventMask, &event);
    XFlush(display);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    while (true) {
        while (XPending(display) > 0) {
            XEvent answer;
            XNextEvent(display, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
                Atom(answer.xclient.data.l[0]) == ping && answer.xclient.data.l[1] == stamp)
                return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd readable{ConnectionNumber(display), POLLIN, 0};
        ::poll(&readable, 1, int(left.count()));
    }
}

} // namespace tollix::test
