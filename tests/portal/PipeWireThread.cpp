#include <pipewire/pipewire.h>

#include "portal/PipeWireThread.h"

#include <mutex>
#include <stdexcept>

#include <fcntl.h>

namespace tollix::test {

PipeWireThread::PipeWireThread(const char *name, int fd)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { pw_init(nullptr, nullptr); });

    m_loop = pw_thread_loop_new(name, nullptr);
    m_context = m_loop ? pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0) : nullptr;
    if (!m_context || pw_thread_loop_start(m_loop) < 0) {
        close();
        throw std::runtime_error("PipeWire's loop does not start");
    }
    lock();
    m_core = fd >= 0 ? pw_context_connect_fd(m_context, fcntl(fd, F_DUPFD_CLOEXEC, 3), nullptr, 0)
                     : pw_context_connect(m_context, nullptr, 0);
    unlock();
    if (!m_core) {
        close();
        throw std::runtime_error(fd >= 0 ? "PipeWire refuses the screen cast's connection"
                                         : "the PipeWire server cannot be reached");
    }
}

PipeWireThread::~PipeWireThread()
{
    close();
}

void PipeWireThread::lock()
{
    pw_thread_loop_lock(m_loop);
}

void PipeWireThread::unlock()
{
    pw_thread_loop_unlock(m_loop);
}

void PipeWireThread::close()
{
    if (m_loop) {
        lock();
        if (m_core)
            pw_core_disconnect(m_core);
        unlock();
        pw_thread_loop_stop(m_loop);
    }
    if (m_context)
        pw_context_destroy(m_context);
    if (m_loop)
        pw_thread_loop_destroy(m_loop);
    m_core = nullptr;
    m_context = nullptr;
    m_loop = nullptr;
}

} // namespace tollix::test
