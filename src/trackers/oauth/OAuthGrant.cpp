#include "trackers/oauth/OAuthGrant.h"

#include <QTimeZone>

#include <cmath>

namespace tollix {

namespace {

const QDateTime &referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

} // namespace

double secondsSinceReferenceDate(const QDateTime &moment)
{
    return double(referenceDate().msecsTo(moment)) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

QJsonObject OAuthGrant::toJson() const
{
    QJsonObject object{{QStringLiteral("accessToken"), accessToken}};
    if (refreshToken)
        object.insert(QStringLiteral("refreshToken"), *refreshToken);
    if (expiresAt)
        object.insert(QStringLiteral("expiresAt"), secondsSinceReferenceDate(*expiresAt));
    return object;
}

std::optional<OAuthGrant> OAuthGrant::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue access = object.value(QStringLiteral("accessToken"));
    if (!access.isString())
        return std::nullopt;
    OAuthGrant grant{access.toString(), std::nullopt, std::nullopt};
    const QJsonValue refresh = object.value(QStringLiteral("refreshToken"));
    if (refresh.isString())
        grant.refreshToken = refresh.toString();
    else if (!refresh.isUndefined() && !refresh.isNull())
        return std::nullopt;
    const QJsonValue expiry = object.value(QStringLiteral("expiresAt"));
    if (expiry.isDouble() && std::isfinite(expiry.toDouble()))
        grant.expiresAt = dateFromReferenceSeconds(expiry.toDouble());
    else if (!expiry.isUndefined() && !expiry.isNull())
        return std::nullopt;
    return grant;
}

} // namespace tollix
