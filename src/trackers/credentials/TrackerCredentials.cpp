#include "trackers/credentials/TrackerCredentials.h"

#include "trackers/gitlab/GitLabTracker.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace tollix {

namespace {

std::optional<QString> requiredString(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Missing or null reads as absent (outer optional holds nothing inside);
// a value of another type makes the record unreadable (outer optional empty).
std::optional<std::optional<QString>> optionalString(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>();
    if (!value.isString())
        return std::nullopt;
    return std::optional<QString>(value.toString());
}

std::optional<std::optional<OAuthGrant>> optionalGrant(const QJsonObject &object)
{
    const QJsonValue value = object.value(QStringLiteral("signIn"));
    if (value.isUndefined() || value.isNull())
        return std::optional<OAuthGrant>();
    std::optional<OAuthGrant> grant = OAuthGrant::fromJson(value);
    if (!grant)
        return std::nullopt;
    return std::optional<OAuthGrant>(std::move(grant));
}

void insertGrant(QJsonObject &object, const std::optional<OAuthGrant> &grant)
{
    if (grant)
        object.insert(QStringLiteral("signIn"), grant->toJson());
}

} // namespace

QString toText(JiraCredentials::Deployment deployment)
{
    return deployment == JiraCredentials::Deployment::cloud ? QStringLiteral("cloud")
                                                            : QStringLiteral("dataCenter");
}

QJsonObject LinearCredentials::toJson() const
{
    QJsonObject object{{QStringLiteral("apiKey"), apiKey}};
    insertGrant(object, signIn);
    return object;
}

std::optional<LinearCredentials> LinearCredentials::fromJson(const QJsonObject &object)
{
    const std::optional<QString> key = requiredString(object, QStringLiteral("apiKey"));
    const auto grant = optionalGrant(object);
    if (!key || !grant)
        return std::nullopt;
    return LinearCredentials{*key, *grant};
}

QString GitLabCredentials::defaultHost()
{
    return GitLabTracker::cloudAddress();
}

QJsonObject GitLabCredentials::toJson() const
{
    QJsonObject object{{QStringLiteral("host"), host}, {QStringLiteral("token"), token}};
    insertGrant(object, signIn);
    return object;
}

std::optional<GitLabCredentials> GitLabCredentials::fromJson(const QJsonObject &object)
{
    const std::optional<QString> host = requiredString(object, QStringLiteral("host"));
    const std::optional<QString> token = requiredString(object, QStringLiteral("token"));
    const auto grant = optionalGrant(object);
    if (!host || !token || !grant)
        return std::nullopt;
    return GitLabCredentials{*host, *token, *grant};
}

QJsonObject JiraCredentials::toJson() const
{
    QJsonObject object{{QStringLiteral("siteURL"), siteURL},
                       {QStringLiteral("deployment"), toText(deployment)},
                       {QStringLiteral("token"), token}};
    if (email)
        object.insert(QStringLiteral("email"), *email);
    insertGrant(object, signIn);
    if (cloudID)
        object.insert(QStringLiteral("cloudID"), *cloudID);
    return object;
}

std::optional<JiraCredentials> JiraCredentials::fromJson(const QJsonObject &object)
{
    const std::optional<QString> site = requiredString(object, QStringLiteral("siteURL"));
    const std::optional<QString> deployment = requiredString(object, QStringLiteral("deployment"));
    const std::optional<QString> token = requiredString(object, QStringLiteral("token"));
    const auto email = optionalString(object, QStringLiteral("email"));
    const auto cloudID = optionalString(object, QStringLiteral("cloudID"));
    const auto grant = optionalGrant(object);
    if (!site || !deployment || !token || !email || !cloudID || !grant)
        return std::nullopt;
    JiraCredentials record{*site, Deployment::cloud, *email, *token, *grant, *cloudID};
    if (*deployment == u"dataCenter")
        record.deployment = Deployment::dataCenter;
    else if (*deployment != u"cloud")
        return std::nullopt;
    return record;
}

template<class Record> QByteArray encodeCredentials(const Record &record)
{
    return QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact);
}

template<class Record> std::optional<Record> decodeCredentials(const QByteArray &data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    return Record::fromJson(document.object());
}

template QByteArray encodeCredentials(const LinearCredentials &);
template QByteArray encodeCredentials(const GitLabCredentials &);
template QByteArray encodeCredentials(const JiraCredentials &);
template std::optional<LinearCredentials> decodeCredentials(const QByteArray &);
template std::optional<GitLabCredentials> decodeCredentials(const QByteArray &);
template std::optional<JiraCredentials> decodeCredentials(const QByteArray &);

namespace {

bool hasText(const QString &secret)
{
    return !secret.trimmed().isEmpty();
}

} // namespace

// The client builders use the sign-in whenever the record has one, so a
// blank grant is not made good by a token beside it.
bool LinearCredentials::canFile() const
{
    return signIn ? hasText(signIn->accessToken) : hasText(apiKey);
}

bool GitLabCredentials::canFile() const
{
    return signIn ? hasText(signIn->accessToken) : hasText(token);
}

bool JiraCredentials::canFile() const
{
    return signIn && cloudID ? hasText(signIn->accessToken) : hasText(token);
}

} // namespace tollix
