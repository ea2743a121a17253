#include "platform/queue/ThreadAffinity.h"

#include <QtGlobal>

namespace tollix::platform {

void ThreadAffinity::check() const
{
    const std::thread::id current = std::this_thread::get_id();
    std::thread::id bound{};
    if (m_thread.compare_exchange_strong(bound, current) || bound == current)
        return;
    qFatal("%s was used off its own thread", m_owner);
}

void ThreadAffinity::bindToCurrentThread()
{
    m_thread = std::this_thread::get_id();
}

void ThreadAffinity::unbind()
{
    m_thread = std::thread::id{};
}

bool ThreadAffinity::isCurrent() const
{
    return m_thread.load() == std::this_thread::get_id();
}

} // namespace tollix::platform
