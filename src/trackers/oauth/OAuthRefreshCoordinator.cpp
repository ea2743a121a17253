#include "trackers/oauth/OAuthRefreshCoordinator.h"

namespace tollix {

OAuthRefreshCoordinator &OAuthRefreshCoordinator::shared()
{
    static OAuthRefreshCoordinator coordinator;
    return coordinator;
}

std::shared_ptr<OAuthRefreshCoordinator::Refresh>
OAuthRefreshCoordinator::running(const QString &key) const
{
    return m_inFlight.value(key);
}

QCoro::Task<OAuthGrant> OAuthRefreshCoordinator::join(std::shared_ptr<Refresh> refresh)
{
    co_await refresh->finished.wait();
    if (refresh->failure)
        std::rethrow_exception(refresh->failure);
    const OAuthGrant grant = *refresh->grant;
    co_return grant;
}

QCoro::Task<OAuthGrant> OAuthRefreshCoordinator::start(QString key, Work work)
{
    const auto refresh = std::make_shared<Refresh>();
    m_inFlight.insert(key, refresh);
    try {
        QCoro::Task<OAuthGrant> running = work();
        const OAuthGrant grant = co_await std::move(running);
        refresh->grant = grant;
    } catch (...) {
        refresh->failure = std::current_exception();
    }
    if (m_inFlight.value(key) == refresh)
        m_inFlight.remove(key);
    refresh->finished.wake();
    if (refresh->failure)
        std::rethrow_exception(refresh->failure);
    const OAuthGrant grant = *refresh->grant;
    co_return grant;
}

} // namespace tollix
