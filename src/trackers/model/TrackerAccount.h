#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tollix {

// Who the stored credentials belong to, as the tracker reports it.
struct TrackerAccount
{
    QString id;
    QString name;
    std::optional<QString> email;
    // The organisation, workspace or site of the account.
    std::optional<QString> workspace;
    // When the access token in use expires, when known.
    std::optional<QDateTime> tokenExpiresAt;

    bool operator==(const TrackerAccount &) const = default;
};

} // namespace tollix
