#pragma once

#include "platform/cancel/CancellationToken.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/NetworkReplies.h"

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace tollix {

// One answer read as it arrives: the head first, then the body piece by
// piece, for services that write their answer over minutes (event streams).
// Lives on the thread that opened it.
//
//     auto stream = co_await HttpStream::open(session, request, cancellation);
//     while (const QByteArray piece = co_await stream->read(); !piece.isEmpty())
//         ...
class HttpStream
{
public:
    // Sends the request and waits for the head of the answer. Redirects,
    // failures and cancellation as for HttpTransfer::send.
    static QCoro::Task<std::unique_ptr<HttpStream>>
    open(QNetworkAccessManager *session, HttpRequest request, CancellationToken cancellation);

    ~HttpStream();
    HttpStream(const HttpStream &) = delete;
    HttpStream &operator=(const HttpStream &) = delete;

    // Absent when the answer was not an HTTP response.
    const std::optional<HttpResponse> &response() const { return m_response; }

    // The body bytes that arrived since the last read, waiting for some when
    // none have; an empty array once the body has ended. Throws NetworkError
    // when the transfer breaks off, and CancellationError.
    QCoro::Task<QByteArray> read();

private:
    HttpStream(net::ReplyHandle reply, CancellationToken cancellation);

    net::ReplyHandle m_reply;
    CancellationToken m_cancellation;
    CancellationToken::Subscription m_subscription;
    std::optional<HttpResponse> m_response;
};

} // namespace tollix
