#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tollix {

// The token set of one OAuth sign-in, kept inside a tracker credential.
struct OAuthGrant
{
    QString accessToken;
    // Absent when the provider gave none.
    std::optional<QString> refreshToken;
    // Absent when the provider gave no lifetime.
    std::optional<QDateTime> expiresAt;

    bool operator==(const OAuthGrant &) const = default;

    // "expiresAt" is written as seconds since 2001-01-01T00:00:00Z, the form
    // the stored credential records use; absent fields are left out.
    QJsonObject toJson() const;
    // Needs "accessToken"; the others may be missing or null. Nothing when the
    // object does not hold a grant.
    static std::optional<OAuthGrant> fromJson(const QJsonValue &value);
};

// Seconds between 2001-01-01T00:00:00Z and the moment, with its fraction.
double secondsSinceReferenceDate(const QDateTime &moment);
QDateTime dateFromReferenceSeconds(double seconds);

} // namespace tollix
