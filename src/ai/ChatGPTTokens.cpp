#include "ai/ChatGPTTokens.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace tollix {

namespace {

const QString dateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'");

std::optional<QString> optionalText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

QDateTime ChatGPTTokens::expiryIn(qint64 seconds)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch() + seconds, QTimeZone::utc());
}

QByteArray ChatGPTTokens::toJson() const
{
    QJsonObject object{{QStringLiteral("accessToken"), accessToken},
                       {QStringLiteral("refreshToken"), refreshToken},
                       {QStringLiteral("idToken"), idToken},
                       {QStringLiteral("expiresAt"), expiresAt.toUTC().toString(dateFormat)}};
    if (accountID)
        object.insert(QStringLiteral("accountID"), *accountID);
    if (email)
        object.insert(QStringLiteral("email"), *email);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<ChatGPTTokens> ChatGPTTokens::fromJson(const QByteArray &json)
{
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    const auto access = optionalText(object, "accessToken");
    const auto refresh = optionalText(object, "refreshToken");
    const auto id = optionalText(object, "idToken");
    const auto expiry = optionalText(object, "expiresAt");
    if (!access || !refresh || !id || !expiry)
        return std::nullopt;
    QDateTime expiresAt = QDateTime::fromString(*expiry, dateFormat);
    if (!expiresAt.isValid())
        return std::nullopt;
    expiresAt.setTimeZone(QTimeZone::utc());
    return ChatGPTTokens{*access,
                         *refresh,
                         *id,
                         expiresAt,
                         optionalText(object, "accountID"),
                         optionalText(object, "email")};
}

} // namespace tollix
