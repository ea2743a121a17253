#include "browser/DebuggingEndpoint.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>
#include <QtConcurrent>

#include <memory>

namespace tollix {

namespace {

// Waits on the calling pool thread, which has nothing else to do.
bool askVersion(int port)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    url.setPath(QStringLiteral("/json/version"));
    if (!url.isValid())
        return false;
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    const std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    // The whole exchange has the limit, however slowly bytes trickle in.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    limit.start(DebuggingEndpoint::timeoutMs);
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    // An aborted or refused reply has nothing to read.
    return reply->isOpen() && DebuggingEndpoint::namesBrowser(reply->readAll());
}

} // namespace

bool DebuggingEndpoint::namesBrowser(const QByteArray &version)
{
    const QJsonDocument document = QJsonDocument::fromJson(version);
    return document.isObject() && document.object().value(QLatin1StringView("Browser")).isString();
}

QFuture<bool> DebuggingEndpoint::answers(int port)
{
    if (port <= 0 || port > 65535)
        return QtFuture::makeReadyFuture(false);
    return QtConcurrent::run([port] { return askVersion(port); });
}

} // namespace tollix
