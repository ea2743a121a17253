#include "trackers/model/HttpTransfer.h"

#include "model/CancellationError.h"
#include "trackers/model/NetworkError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace tollix {

namespace {

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

using ReplyHandle = std::unique_ptr<QNetworkReply, DeleteLater>;

QNetworkRequest networkRequest(const HttpRequest &request)
{
    QNetworkRequest built(request.url);
    for (const auto &[name, value] : request.headers)
        built.setRawHeader(name, value);
    built.setTransferTimeout(static_cast<int>(request.idleTimeout.count()));
    // Requests carry the tracker's token in their headers, which a redirect
    // would hand to whatever server it names; and that server's answer would
    // be taken for the tracker's. So only redirects that stay on the same
    // scheme, host and port are followed.
    built.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::SameOriginRedirectPolicy);
    return built;
}

bool sendsBody(const HttpRequest &request)
{
    return !request.body.isEmpty() || request.method == "POST" || request.method == "PUT" ||
           request.method == "PATCH";
}

QNetworkReply *start(QNetworkAccessManager *session, const HttpRequest &request)
{
    const QNetworkRequest built = networkRequest(request);
    if (sendsBody(request))
        return session->sendCustomRequest(built, request.method, request.body);
    // Only a plain get reaches every scheme the manager knows, not just HTTP.
    if (request.method == "GET")
        return session->get(built);
    return session->sendCustomRequest(built, request.method);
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

HttpResponse responseHead(QNetworkReply *reply, int status)
{
    HttpResponse response;
    response.statusCode = status;
    response.url = reply->url();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        response.headers.append({name, value});
    return response;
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

HttpTransfer::Result outcome(QNetworkReply *reply)
{
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        throw NetworkError::timedOut();
    if (error == QNetworkReply::InsecureRedirectError)
        throw refusedRedirect(reply);
    if (!isStatusError(error))
        throw NetworkError(error, reply->errorString());

    HttpTransfer::Result result;
    result.body = reply->readAll();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isHttpScheme(reply->url()) && status.isValid())
        result.response = responseHead(reply, status.toInt());
    return result;
}

// Cancelling may happen on any thread; the reply is aborted on its own.
void abortLater(const QPointer<QNetworkReply> &reply)
{
    if (QNetworkReply *alive = reply.data())
        QMetaObject::invokeMethod(alive, &QNetworkReply::abort, Qt::AutoConnection);
}

QCoro::Task<HttpTransfer::Result> finish(ReplyHandle reply, CancellationToken cancellation)
{
    QNetworkReply *watched = reply.get();
    const QPointer<QNetworkReply> guarded(watched);
    const CancellationToken::Subscription subscription =
        cancellation.onCancel([guarded] { abortLater(guarded); });
    co_await watched;
    cancellation.throwIfCancelled();
    co_return outcome(watched);
}

} // namespace

QNetworkAccessManager *HttpTransfer::sharedSession()
{
    thread_local QPointer<QNetworkAccessManager> session;
    if (!session) {
        session = new QNetworkAccessManager;
        QCoreApplication *application = QCoreApplication::instance();
        if (application && application->thread() == QThread::currentThread())
            session->setParent(application);
        else
            QObject::connect(QThread::currentThread(), &QThread::finished, session,
                             &QObject::deleteLater);
    }
    return session;
}

QCoro::Task<HttpTransfer::Result> HttpTransfer::send(QNetworkAccessManager *session,
                                                     HttpRequest request,
                                                     CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    ReplyHandle reply(start(session, request));
    co_return co_await finish(std::move(reply), cancellation);
}

QCoro::Task<HttpTransfer::Result> HttpTransfer::upload(QNetworkAccessManager *session,
                                                       HttpRequest request, QString filePath,
                                                       CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    auto file = std::make_unique<QFile>(filePath);
    if (!file->open(QIODevice::ReadOnly))
        throw NetworkError(QNetworkReply::UnknownNetworkError,
                           QStringLiteral("The file “%1” couldn’t be opened: %2")
                               .arg(QFileInfo(filePath).fileName(), file->errorString()));
    ReplyHandle reply(
        session->sendCustomRequest(networkRequest(request), request.method, file.get()));
    file.release()->setParent(reply.get());
    co_return co_await finish(std::move(reply), cancellation);
}

} // namespace tollix
