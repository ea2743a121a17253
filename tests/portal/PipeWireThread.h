#pragma once

struct pw_context;
struct pw_core;
struct pw_thread_loop;

namespace tollix::test {

// A connection to PipeWire served by a thread loop of its own. The objects
// made on core() are touched only while it is locked (it is BasicLockable:
// std::lock_guard takes it), and are destroyed by their owner, under the
// lock, before it goes.
class PipeWireThread
{
public:
    // Connects over a copy of fd, or to the server of XDG_RUNTIME_DIR when
    // fd is negative; throws std::runtime_error saying which step failed.
    PipeWireThread(const char *name, int fd);
    ~PipeWireThread();
    PipeWireThread(const PipeWireThread &) = delete;
    PipeWireThread &operator=(const PipeWireThread &) = delete;

    pw_core *core() const { return m_core; }

    void lock();
    void unlock();

private:
    void close();

    pw_thread_loop *m_loop = nullptr;
    pw_context *m_context = nullptr;
    pw_core *m_core = nullptr;
};

} // namespace tollix::test
