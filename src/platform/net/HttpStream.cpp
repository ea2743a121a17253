#include "platform/net/HttpStream.h"

#include <QNetworkReply>
#include <QPointer>

#include <coroutine>

namespace tollix {

namespace {

// Resumes the awaiting coroutine at the reply's next sign of life: a change
// of its head, body bytes, or its end.
class ReplyActivity
{
public:
    explicit ReplyActivity(QNetworkReply *reply) : m_reply(reply) {}

    bool await_ready() const { return m_reply->isFinished() || m_reply->bytesAvailable() > 0; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto connections = std::make_shared<QList<QMetaObject::Connection>>();
        auto resume = [waiting, connections] {
            if (connections->isEmpty())
                return;
            for (const QMetaObject::Connection &connection : std::as_const(*connections))
                QObject::disconnect(connection);
            connections->clear();
            waiting.resume();
        };
        connections->append(QObject::connect(m_reply, &QNetworkReply::metaDataChanged, resume));
        connections->append(QObject::connect(m_reply, &QNetworkReply::readyRead, resume));
        connections->append(QObject::connect(m_reply, &QNetworkReply::finished, resume));
    }

    void await_resume() const {}

private:
    QNetworkReply *m_reply;
};

bool hasHead(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

} // namespace

HttpStream::HttpStream(net::ReplyHandle reply, CancellationToken cancellation)
    : m_reply(std::move(reply)), m_cancellation(std::move(cancellation))
{
    const QPointer<QNetworkReply> guarded(m_reply.get());
    m_subscription = m_cancellation.onCancel([guarded] {
        if (QNetworkReply *alive = guarded.data())
            QMetaObject::invokeMethod(alive, &QNetworkReply::abort, Qt::AutoConnection);
    });
}

HttpStream::~HttpStream()
{
    // A stream given up early stops its transfer instead of reading on.
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
}

QCoro::Task<std::unique_ptr<HttpStream>> HttpStream::open(QNetworkAccessManager *session,
                                                          HttpRequest request,
                                                          CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    std::unique_ptr<HttpStream> stream(
        new HttpStream(net::startRequest(session, request), cancellation));
    QNetworkReply *reply = stream->m_reply.get();
    while (!reply->isFinished() && !hasHead(reply))
        co_await ReplyActivity(reply);
    cancellation.throwIfCancelled();
    net::throwIfFailed(reply);
    stream->m_response = net::answerHead(reply);
    co_return stream;
}

QCoro::Task<QByteArray> HttpStream::read()
{
    QNetworkReply *reply = m_reply.get();
    while (reply->bytesAvailable() == 0 && !reply->isFinished())
        co_await ReplyActivity(reply);
    m_cancellation.throwIfCancelled();
    QByteArray piece = reply->readAll();
    if (piece.isEmpty())
        net::throwIfFailed(reply);
    co_return piece;
}

} // namespace tollix
