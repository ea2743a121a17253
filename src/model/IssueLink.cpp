#include "model/IssueLink.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

namespace {

namespace Key {
const QString id = QStringLiteral("id");
const QString tracker = QStringLiteral("tracker");
const QString identifier = QStringLiteral("identifier");
const QString url = QStringLiteral("url");
const QString createdAt = QStringLiteral("createdAt");
} // namespace Key

QUrl decodeUrl(const QJsonValue &value)
{
    const QString text = json::decodeString(value);
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        json::fail(QStringLiteral("Invalid URL string."));
    // The link is opened in a browser: only a web address with a host.
    const QString scheme = url.scheme();
    if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        json::fail(
            QStringLiteral("The issue address “%1” is not an absolute web address.").arg(text));
    return url;
}

QJsonValue encodeUrl(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

IssueLink IssueLink::create(const QString &tracker, const QString &identifier, const QUrl &url)
{
    return {QUuid::createUuid(), tracker, identifier, url, QDateTime::currentDateTimeUtc()};
}

IssueLink IssueLink::fromJson(const QJsonValue &value)
{
    using namespace json;
    const QJsonObject object = decodeObject(value);
    IssueLink link;
    link.id = required(object, Key::id, decodeUuid);
    link.tracker = required(object, Key::tracker, decodeString);
    link.identifier = required(object, Key::identifier, decodeString);
    link.url = required(object, Key::url, decodeUrl);
    link.createdAt = required(object, Key::createdAt, decodeDate);
    return link;
}

QJsonObject IssueLink::toJson() const
{
    return {
        {Key::id, json::encodeUuid(id)},
        {Key::tracker, tracker},
        {Key::identifier, identifier},
        {Key::url, encodeUrl(url)},
        {Key::createdAt, json::encodeDate(createdAt)},
    };
}

size_t qHash(const IssueLink &link, size_t seed)
{
    return hashFields(seed, link.id, link.tracker, link.identifier, link.url, link.createdAt);
}

} // namespace tollix
