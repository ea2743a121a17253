#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/x11/XlibHandles.h"

namespace tollix::platform::x11 {

SharedMemory::SharedMemory(std::size_t size)
{
    m_id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (m_id < 0)
        return;
    void *address = shmat(m_id, nullptr, 0);
    // Marked for removal at once; attaching it in the server still works
    // while this process keeps it mapped.
    shmctl(m_id, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void *>(-1)) {
        m_id = -1;
        return;
    }
    m_address = static_cast<char *>(address);
    m_size = size;
}

SharedMemory::~SharedMemory()
{
    if (m_address)
        shmdt(m_address);
}

} // namespace tollix::platform::x11
