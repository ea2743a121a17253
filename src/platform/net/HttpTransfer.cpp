#include "platform/net/HttpTransfer.h"

#include "platform/net/NetworkError.h"
#include "platform/net/NetworkReplies.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace tollix {

namespace {

// Cancelling may happen on any thread; the reply is aborted on its own.
void abortLater(const QPointer<QNetworkReply> &reply)
{
    if (QNetworkReply *alive = reply.data())
        QMetaObject::invokeMethod(alive, &QNetworkReply::abort, Qt::AutoConnection);
}

// Whether the answer, as far as it has come or as its head announces it, is
// longer than limit.
bool exceeds(QNetworkReply *reply, qint64 limit)
{
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    return reply->bytesAvailable() > limit ||
           (announced.isValid() && announced.toLongLong() > limit);
}

// Stops the transfer as soon as the answer outgrows the limit, so that no
// more of it is read than that.
std::shared_ptr<bool> stopPastLimit(QNetworkReply *reply, qint64 limit)
{
    auto stopped = std::make_shared<bool>(false);
    const auto check = [reply, limit, stopped] {
        if (*stopped || !exceeds(reply, limit))
            return;
        *stopped = true;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
    return stopped;
}

QCoro::Task<HttpTransfer::Result> finish(net::ReplyHandle reply, qint64 answerLimit,
                                         CancellationToken cancellation)
{
    QNetworkReply *watched = reply.get();
    const QPointer<QNetworkReply> guarded(watched);
    const CancellationToken::Subscription subscription =
        cancellation.onCancel([guarded] { abortLater(guarded); });
    const std::shared_ptr<bool> tooLarge = stopPastLimit(watched, answerLimit);
    co_await watched;
    cancellation.throwIfCancelled();
    if (*tooLarge || exceeds(watched, answerLimit))
        throw NetworkError::answerTooLarge(answerLimit);
    net::throwIfFailed(watched);
    co_return HttpTransfer::Result{watched->readAll(), net::answerHead(watched)};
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
    net::ReplyHandle reply = net::startRequest(session, request);
    Result result = co_await finish(std::move(reply), request.answerLimit, cancellation);
    co_return result;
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
    net::ReplyHandle reply = net::startUpload(session, request, std::move(file));
    Result result = co_await finish(std::move(reply), request.answerLimit, cancellation);
    co_return result;
}

} // namespace tollix
