#pragma once

// Owning handles for what Xlib hands out: replies freed with XFree, images,
// monitor lists, shared memory segments and server-side resources. Private
// to the X layers; include after every Qt header (see XConnection.h).

#include <cstddef>
#include <memory>
#include <utility>

#include "platform/x11/XConnection.h"

#include <X11/extensions/Xrandr.h>

namespace tollix::platform::x11 {

struct XFreeDeleter
{
    void operator()(void *data) const
    {
        if (data)
            XFree(data);
    }
};
struct ImageDeleter
{
    void operator()(XImage *image) const { XDestroyImage(image); }
};
struct MonitorsDeleter
{
    void operator()(XRRMonitorInfo *monitors) const { XRRFreeMonitors(monitors); }
};

// A reply that Xlib allocated and XFree releases (property bytes, atom
// names, window lists, cursor images).
template<typename T> using XData = std::unique_ptr<T, XFreeDeleter>;
// An image with its pixels; an image over memory of someone else's must have
// its data pointer cleared before it goes.
using Image = std::unique_ptr<XImage, ImageDeleter>;
using Monitors = std::unique_ptr<XRRMonitorInfo, MonitorsDeleter>;

// A System V shared memory segment mapped into this process. It is marked
// for removal as soon as it exists, so the system frees it when the last
// process detaches, also when this one dies. Move-only.
class SharedMemory
{
public:
    SharedMemory() = default;
    // A segment of size bytes; check isValid().
    explicit SharedMemory(std::size_t size);
    ~SharedMemory();

    SharedMemory(SharedMemory &&other) noexcept { swap(other); }
    SharedMemory &operator=(SharedMemory &&other) noexcept
    {
        SharedMemory(std::move(other)).swap(*this);
        return *this;
    }

    bool isValid() const { return m_address != nullptr; }
    int id() const { return m_id; }
    char *address() const { return m_address; }
    std::size_t size() const { return m_size; }

private:
    void swap(SharedMemory &other) noexcept
    {
        std::swap(m_id, other.m_id);
        std::swap(m_address, other.m_address);
        std::swap(m_size, other.m_size);
    }

    int m_id = -1;
    char *m_address = nullptr;
    std::size_t m_size = 0;
};

// A resource that lives in the X server (a pixmap, a damage object, a
// region), freed on its connection when the handle goes. Nothing is sent
// over a connection that has broken: the server freed it with the client.
template<typename Id, auto Free> class ServerResource
{
public:
    ServerResource() = default;
    ServerResource(const XConnection &connection, Id id) : m_connection(&connection), m_id(id) {}
    ~ServerResource() { reset(); }

    ServerResource(ServerResource &&other) noexcept
        : m_connection(other.m_connection), m_id(std::exchange(other.m_id, Id()))
    {}
    ServerResource &operator=(ServerResource &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_connection = other.m_connection;
            m_id = std::exchange(other.m_id, Id());
        }
        return *this;
    }

    Id get() const { return m_id; }
    explicit operator bool() const { return m_id != Id(); }
    void reset()
    {
        if (m_id != Id() && !m_connection->isBroken())
            Free(m_connection->display(), m_id);
        m_id = Id();
    }

private:
    const XConnection *m_connection = nullptr;
    Id m_id = Id();
};

using OwnedPixmap = ServerResource<Pixmap, XFreePixmap>;

} // namespace tollix::platform::x11
