#pragma once

#include "model/Wakeup.h"
#include "trackers/oauth/OAuthGrant.h"

#include <QHash>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>

namespace tollix {

// Makes sure one credential is never refreshed twice at once: concurrent
// builds of the same tracker's client share one refresh and all receive its
// grant or its error. Keys are the credentials' keychain accounts; different
// keys refresh independently. Main thread only: a caller's look-up, its
// decision to refresh and start() happen without suspending in between, so
// they form one turn.
// One refresh in flight and, once it ended, its outcome.
struct OAuthRefresh
{
    Wakeup finished;
    std::optional<OAuthGrant> grant;
    std::exception_ptr failure;
};

class OAuthRefreshCoordinator
{
public:
    using Refresh = OAuthRefresh;
    using Work = std::function<QCoro::Task<OAuthGrant>()>;

    static OAuthRefreshCoordinator &shared();

    // The refresh running for key, or nullptr.
    std::shared_ptr<Refresh> running(const QString &key) const;
    // Waits for a running refresh and takes its outcome as its own.
    static QCoro::Task<OAuthGrant> join(std::shared_ptr<Refresh> refresh);
    // Registers a refresh under key, runs work and removes the key again when
    // it ends, after success and failure alike.
    QCoro::Task<OAuthGrant> start(QString key, Work work);

    bool isRefreshing(const QString &key) const { return m_inFlight.contains(key); }

private:
    QHash<QString, std::shared_ptr<Refresh>> m_inFlight;
};

} // namespace tollix
