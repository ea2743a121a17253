#include "platform/cancel/CancellationToken.h"

#include "platform/cancel/CancellationError.h"

#include <QList>

#include <mutex>
#include <utility>

namespace tollix {

struct CancellationToken::State
{
    std::mutex mutex;
    bool cancelled = false;
    quint64 nextID = 1;
    QList<std::pair<quint64, std::function<void()>>> callbacks;
};

CancellationToken::CancellationToken() : m_state(std::make_shared<State>()) {}

void CancellationToken::cancel() const
{
    QList<std::pair<quint64, std::function<void()>>> callbacks;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->cancelled)
            return;
        m_state->cancelled = true;
        callbacks.swap(m_state->callbacks);
    }
    for (const auto &entry : callbacks)
        entry.second();
}

bool CancellationToken::isCancelled() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->cancelled;
}

void CancellationToken::throwIfCancelled() const
{
    if (isCancelled())
        throw CancellationError();
}

CancellationToken::Subscription CancellationToken::onCancel(std::function<void()> callback) const
{
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->cancelled) {
            const quint64 id = m_state->nextID++;
            m_state->callbacks.append({id, std::move(callback)});
            return Subscription(m_state, id);
        }
    }
    callback();
    return {};
}

CancellationToken::Subscription::Subscription(std::weak_ptr<State> state, quint64 id)
    : m_state(std::move(state)), m_id(id)
{}

CancellationToken::Subscription::Subscription(Subscription &&other) noexcept
    : m_state(std::move(other.m_state)), m_id(std::exchange(other.m_id, 0))
{}

CancellationToken::Subscription &
CancellationToken::Subscription::operator=(Subscription &&other) noexcept
{
    if (this != &other) {
        release();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

CancellationToken::Subscription::~Subscription()
{
    release();
}

void CancellationToken::Subscription::release()
{
    const std::shared_ptr<State> state = m_state.lock();
    if (!state || m_id == 0)
        return;
    std::lock_guard lock(state->mutex);
    state->callbacks.removeIf([this](const auto &entry) { return entry.first == m_id; });
    m_id = 0;
}

} // namespace tollix
