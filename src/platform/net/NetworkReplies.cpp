#include "platform/net/NetworkReplies.h"

#include "platform/net/NetworkError.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace tollix::net {

namespace {

QNetworkRequest networkRequest(const HttpRequest &request)
{
    QNetworkRequest built(request.url);
    for (const auto &[name, value] : request.headers)
        built.setRawHeader(name, value);
    built.setTransferTimeout(static_cast<int>(request.idleTimeout.count()));
    // Requests carry a service's credential in their headers, which a
    // redirect would hand to whatever server it names; and that server's
    // answer would be taken for the service's. So only redirects that stay
    // on the same scheme, host and port are followed.
    built.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::SameOriginRedirectPolicy);
    return built;
}

bool sendsBody(const HttpRequest &request)
{
    return !request.body.isEmpty() || request.method == "POST" || request.method == "PUT" ||
           request.method == "PATCH";
}

// An abort ends the reply as a time-out would (see throwIfFailed).
ReplyHandle withDeadline(ReplyHandle reply, const HttpRequest &request)
{
    if (request.totalTimeout) {
        auto *deadline = new QTimer(reply.get());
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
        deadline->start(*request.totalTimeout);
    }
    return reply;
}

// Qt reports HTTP error statuses as reply errors too; those are answers.
bool isStatusError(QNetworkReply::NetworkError error)
{
    const int code = error;
    return code == QNetworkReply::NoError ||
           (code >= QNetworkReply::ContentAccessDenied &&
            code <= QNetworkReply::UnknownContentError) ||
           code == QNetworkReply::ProtocolInvalidOperationError ||
           (code >= QNetworkReply::InternalServerError &&
            code <= QNetworkReply::UnknownServerError);
}

// Qt gives local files a status too; only web addresses answer in HTTP.
bool isHttpScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

NetworkError refusedRedirect(QNetworkReply *reply)
{
    const QByteArray location = reply->rawHeader("Location");
    const QUrl target = reply->url().resolved(QUrl::fromEncoded(location));
    if (location.isEmpty() || target.host().isEmpty())
        return {QNetworkReply::InsecureRedirectError,
                QStringLiteral("The server redirected the request to another server; Tollix "
                               "doesn't send the token there.")};
    return {QNetworkReply::InsecureRedirectError,
            QStringLiteral("The server redirected the request to another server (%1); Tollix "
                           "doesn't send the token there.")
                .arg(target
                         .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                                   QUrl::RemoveFragment)
                         .toDisplayString())};
}

} // namespace

ReplyHandle startRequest(QNetworkAccessManager *session, const HttpRequest &request)
{
    const QNetworkRequest built = networkRequest(request);
    if (sendsBody(request))
        return withDeadline(
            ReplyHandle(session->sendCustomRequest(built, request.method, request.body)), request);
    // Only a plain get reaches every scheme the manager knows, not just HTTP.
    if (request.method == "GET")
        return withDeadline(ReplyHandle(session->get(built)), request);
    return withDeadline(ReplyHandle(session->sendCustomRequest(built, request.method)), request);
}

ReplyHandle startUpload(QNetworkAccessManager *session, const HttpRequest &request,
                        std::unique_ptr<QIODevice> device)
{
    ReplyHandle reply(
        session->sendCustomRequest(networkRequest(request), request.method, device.get()));
    device.release()->setParent(reply.get());
    return withDeadline(std::move(reply), request);
}

void throwIfFailed(QNetworkReply *reply)
{
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        throw NetworkError::timedOut();
    if (error == QNetworkReply::InsecureRedirectError)
        throw refusedRedirect(reply);
    if (!isStatusError(error))
        throw NetworkError(error, reply->errorString());
}

std::optional<HttpResponse> answerHead(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!isHttpScheme(reply->url()) || !status.isValid())
        return std::nullopt;
    HttpResponse response;
    response.statusCode = status.toInt();
    response.url = reply->url();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        response.headers.append({name, value});
    return response;
}

} // namespace tollix::net
