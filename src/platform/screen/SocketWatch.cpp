#include "platform/screen/SocketWatch.h"

#include "platform/screen/ScreenError.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace tollix::platform {

SocketWatch::SocketWatch() : m_interrupt(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_interrupt < 0)
        throw ScreenError(QStringLiteral("Could not set up waiting for the X server."));
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "tollix-xwatch");
        run();
    });
}

SocketWatch::~SocketWatch()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_armed = false;
        m_wake = nullptr;
    }
    interrupt();
    m_changed.notify_all();
    m_thread.join();
    close(m_interrupt);
}

void SocketWatch::watch(int fd, Clock::time_point deadline, Wake wake)
{
    {
        std::lock_guard lock(m_mutex);
        m_fd = fd;
        m_deadline = deadline;
        m_wake = std::move(wake);
        m_armed = true;
        ++m_generation;
    }
    interrupt();
    m_changed.notify_all();
}

void SocketWatch::cancel()
{
    std::unique_lock lock(m_mutex);
    if (m_armed) {
        m_armed = false;
        m_wake = nullptr;
        ++m_generation;
        interrupt();
    }
    m_changed.wait(lock, [this] { return !m_waking; });
}

void SocketWatch::interrupt()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_interrupt, &one, sizeof one);
}

void SocketWatch::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_armed || m_stopping; });
        if (m_stopping)
            return;
        const quint64 generation = m_generation;
        const int fd = m_fd;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        lock.unlock();
        pollfd watched[2] = {{fd, POLLIN, 0}, {m_interrupt, POLLIN, 0}};
        poll(watched, 2, int(std::max<qint64>(0, left)));
        if (watched[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(m_interrupt, &count, sizeof count);
        }
        lock.lock();
        if (!m_armed || m_stopping || generation != m_generation)
            continue;
        const bool readable = watched[0].revents != 0;
        if (!readable && Clock::now() < m_deadline)
            continue;
        m_armed = false;
        Wake wake = std::move(m_wake);
        m_wake = nullptr;
        m_waking = true;
        lock.unlock();
        if (wake)
            wake();
        lock.lock();
        m_waking = false;
        m_changed.notify_all();
    }
}

} // namespace tollix::platform
