#include "browser/BrowserTabList.h"

#include "browser/CDPMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace tollix {

QList<BrowserTab> BrowserTabList::parse(const QByteArray &listing)
{
    const QJsonDocument document = QJsonDocument::fromJson(listing);
    if (!document.isArray())
        return {};
    const QJsonArray entries = document.array();
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            return {};
    }
    QList<BrowserTab> tabs;
    for (const QJsonValue &entry : entries) {
        const QJsonObject page = entry.toObject();
        if (page.value(QLatin1StringView("type")) != QJsonValue(QStringLiteral("page")))
            continue;
        const std::optional<QString> url = stringMember(page, QLatin1StringView("url"));
        if (!url)
            continue;
        tabs.append({stringMember(page, QLatin1StringView("title")).value_or(*url), *url});
    }
    return tabs;
}

QCoro::Task<QList<BrowserTab>> BrowserTabList::fetch(int port)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    url.setPath(QStringLiteral("/json/list"));
    if (!url.isValid())
        co_return {};
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    const std::unique_ptr<QNetworkReply> reply(network.get(request));
    co_await reply.get();
    // Only the body counts: a browser may list its pages under any status.
    co_return parse(reply->readAll());
}

} // namespace tollix
