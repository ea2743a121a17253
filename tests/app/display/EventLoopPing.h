#pragma once

#include <QtGlobal>

#include <chrono>

namespace tollix::test {

// Asks a program's event loop whether it answers, the way a window manager
// does: a _NET_WM_PING to one of its windows, which Qt answers from the
// program's main thread. A program whose main thread waits on a device or a
// nested loop that does not read X events does not answer.
class EventLoopPing
{
public:
    EventLoopPing();
    ~EventLoopPing();

    EventLoopPing(const EventLoopPing &) = delete;
    EventLoopPing &operator=(const EventLoopPing &) = delete;

    // Whether the window's owner answered one of a few pings within limit
    // of sending it; a single late answer on a loaded machine is forgiven,
    // a main thread that stays held up is not.
    bool answers(quint64 window, std::chrono::milliseconds limit = std::chrono::seconds(1),
                 int attempts = 3);

private:
    bool pingOnce(quint64 window, std::chrono::milliseconds limit);

    void *m_display = nullptr;
    long m_stamp = 1;
};

} // namespace tollix::test
