#include "handoff/AmpOrbRun.h"

namespace tollix {

AmpOrbRun::AmpOrbRun() : m_promise(std::make_shared<QPromise<AmpOrbState>>())
{
    m_promise->start();
    m_finalState = m_promise->future();
}

AmpOrbRun::~AmpOrbRun() = default;

AmpOrbState AmpOrbRun::currentState() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

std::optional<QString> AmpOrbRun::currentThreadID() const
{
    std::lock_guard lock(m_mutex);
    return m_threadID;
}

std::optional<QString> AmpOrbRun::currentPullRequest() const
{
    std::lock_guard lock(m_mutex);
    return m_pullRequest;
}

void AmpOrbRun::cancel()
{
    std::shared_ptr<ProcessStream> stream;
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        stream = m_stream;
    }
    if (stream)
        stream->stop();
}

bool AmpOrbRun::isCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

void AmpOrbRun::setStream(std::shared_ptr<ProcessStream> stream)
{
    bool cancelled;
    {
        std::lock_guard lock(m_mutex);
        m_stream = stream;
        cancelled = m_cancelled;
    }
    if (cancelled)
        stream->stop();
}

void AmpOrbRun::deliver(const AmpOrbEvent &event)
{
    QMetaObject::invokeMethod(
        this, [this, event] { emit this->event(event); }, Qt::QueuedConnection);
}

void AmpOrbRun::setState(const AmpOrbState &state)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state.isFinal() || m_state == state)
            return;
        m_state = state;
    }
    deliver(AmpOrbEvent::stateChange(state));
}

std::optional<QString> AmpOrbRun::record(const std::optional<QString> &threadID,
                                         const std::optional<QString> &pullRequest)
{
    std::lock_guard lock(m_mutex);
    if (!m_threadID && threadID)
        m_threadID = threadID;
    if (pullRequest && pullRequest != m_pullRequest) {
        m_pullRequest = pullRequest;
        return pullRequest;
    }
    return std::nullopt;
}

void AmpOrbRun::end()
{
    const AmpOrbState state = currentState();
    auto promise = m_promise;
    // The queued end holds the run: an event posted to an object dies with
    // it, and the deferred delete that follows once the run's thread lets go
    // may be carried out before it (sendPostedEvents for DeferredDelete
    // alone), which would leave the end unreported.
    QMetaObject::invokeMethod(
        this,
        [this, self = weak_from_this().lock(), state, promise] {
            emit finished(state);
            promise->addResult(state);
            promise->finish();
        },
        Qt::QueuedConnection);
}

} // namespace tollix
