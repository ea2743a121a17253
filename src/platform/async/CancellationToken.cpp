#include "platform/async/CancellationToken.h"

#include "platform/async/TaskCancelled.h"

namespace tollix::platform {

CancellationToken::CancellationToken() : m_state(std::make_shared<CancellationState>()) {}

void CancellationToken::cancel() const
{
    if (!m_state->cancelled.exchange(true))
        emit m_state->cancelRequested();
}

bool CancellationToken::isCancelled() const
{
    return m_state->cancelled.load();
}

void CancellationToken::throwIfCancelled() const
{
    if (isCancelled())
        throw TaskCancelled();
}

QMetaObject::Connection CancellationToken::onCancel(QObject *context,
                                                    std::function<void()> action) const
{
    return QObject::connect(m_state.get(), &CancellationState::cancelRequested, context,
                            std::move(action));
}

} // namespace tollix::platform
