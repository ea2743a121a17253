#pragma once

#include <atomic>
#include <thread>

namespace tollix::platform {

// The one thread whose state an object keeps unguarded. Methods that belong
// to that thread call check() first; a call from any other thread ends the
// process at once with the owner's name, rather than racing on the state.
// Unbound until the first check(), which binds it to the calling thread,
// so an object made on one thread may be handed to the thread that uses it.
class ThreadAffinity
{
public:
    // owner names the object in the failure message; it must outlive the
    // affinity (a literal, usually).
    explicit ThreadAffinity(const char *owner) : m_owner(owner) {}

    ThreadAffinity(const ThreadAffinity &) = delete;
    ThreadAffinity &operator=(const ThreadAffinity &) = delete;

    // Binds to the calling thread when unbound; otherwise stops the process
    // unless the caller runs on the bound thread.
    void check() const;
    // Binds to the calling thread now, whatever was bound before.
    void bindToCurrentThread();
    // Forgets the thread: the state passes to another one, which the next
    // check() binds (a worker that was stopped and started again).
    void unbind();

    // Whether the calling thread is the bound one.
    bool isCurrent() const;

private:
    const char *m_owner;
    mutable std::atomic<std::thread::id> m_thread{};
};

} // namespace tollix::platform
