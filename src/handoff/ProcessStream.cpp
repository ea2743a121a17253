#include "handoff/ProcessStream.h"

namespace tollix {

ProcessStream::~ProcessStream()
{
    stop();
}

std::optional<ProcessOutput> ProcessStream::next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_items.empty() || m_ended; });
    if (!m_items.empty()) {
        ProcessOutput item = std::move(m_items.front());
        m_items.pop_front();
        return item;
    }
    if (m_launchError)
        throw ProcessLaunchError(*m_launchError);
    return std::nullopt;
}

void ProcessStream::stop()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(m_mutex);
        if (m_ended)
            return;
        handler = std::exchange(m_stopHandler, nullptr);
    }
    if (handler)
        handler();
}

void ProcessStream::push(ProcessOutput item)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_ended)
            return;
        m_items.push_back(std::move(item));
    }
    m_changed.notify_all();
}

void ProcessStream::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_stopHandler = nullptr;
    }
    m_changed.notify_all();
}

void ProcessStream::fail(const QString &description)
{
    {
        std::lock_guard lock(m_mutex);
        m_launchError = description;
        m_ended = true;
        m_stopHandler = nullptr;
    }
    m_changed.notify_all();
}

void ProcessStream::setStopHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_mutex);
    if (!m_ended)
        m_stopHandler = std::move(handler);
}

} // namespace tollix
