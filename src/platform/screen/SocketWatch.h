#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tollix::platform {

// Waits on a thread of its own until a socket has something to read (or has
// closed) or a deadline passes, then calls back once. It only polls the
// socket and never reads from it, so the socket's owner keeps using it on its
// own thread meanwhile.
class SocketWatch
{
public:
    using Clock = std::chrono::steady_clock;
    using Wake = std::function<void()>;

    // Throws ScreenError when the thread's wake-up channel cannot be made.
    SocketWatch();
    // Ends a watch still armed without calling it back.
    ~SocketWatch();

    SocketWatch(const SocketWatch &) = delete;
    SocketWatch &operator=(const SocketWatch &) = delete;

    // Watches fd until it is readable or deadline passes, then calls wake on
    // the watch's thread. Replaces a watch still armed.
    void watch(int fd, Clock::time_point deadline, Wake wake);
    // Ends a watch still armed; when it returns, its wake has run or never
    // will.
    void cancel();

private:
    void run();
    void interrupt();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_fd = -1;
    Clock::time_point m_deadline;
    Wake m_wake;
    // Counts watches, so that a poll finds out it was replaced.
    quint64 m_generation = 0;
    bool m_armed = false;
    bool m_waking = false;
    bool m_stopping = false;
    int m_interrupt = -1;
    std::thread m_thread;
};

} // namespace tollix::platform
