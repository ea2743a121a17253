#include "platform/net/HttpStream.h"

#include "platform/cancel/CancellationError.h"
#include "platform/net/HttpTransfer.h"
#include "platform/net/NetworkError.h"
#include "support/FakeHttpServer.h"
#include "support/QtTextPrinting.h"
#include "support/TaskResult.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;
using tollix::test::awaitTask;
using tollix::test::failureOf;
using tollix::test::FakeHttpServer;
using tollix::test::FakeResponse;

namespace {

struct Received
{
    std::optional<HttpResponse> response;
    QList<QByteArray> pieces;
};

// Opens the stream and reads it to its end; with a stop token, cancels once
// the first piece is in.
QCoro::Task<Received> readWhole(QNetworkAccessManager *session, HttpRequest request,
                                CancellationToken cancellation, bool cancelAfterFirst)
{
    std::unique_ptr<HttpStream> stream =
        co_await HttpStream::open(session, std::move(request), cancellation);
    Received received{stream->response(), {}};
    for (;;) {
        QByteArray piece = co_await stream->read();
        if (piece.isEmpty())
            break;
        received.pieces.append(std::move(piece));
        if (cancelAfterFirst)
            cancellation.cancel();
    }
    co_return received;
}

class HttpStreamTest : public ::testing::Test
{
protected:
    HttpRequest post(const QString &path) const
    {
        HttpRequest request;
        request.url = server.baseUrl().resolved(QUrl(path));
        request.method = "POST";
        request.body = "{}";
        return request;
    }

    QCoro::Task<Received> read(HttpRequest request, bool cancelAfterFirst = false)
    {
        return readWhole(&session, std::move(request), cancellation, cancelAfterFirst);
    }

    FakeHttpServer server;
    QNetworkAccessManager session;
    CancellationToken cancellation;
};

TEST_F(HttpStreamTest, HandsOverTheHeadAndThenTheBodyAsItArrives)
{
    server.route("POST", "/events",
                 FakeResponse::eventStream({"data: one", "data: two", "data: three"})
                     .slowly(0ms, 20ms)
                     .withHeader("X-Request-Id", "r1"));
    const Received received = awaitTask(read(post(QStringLiteral("/events"))));
    ASSERT_TRUE(received.response);
    EXPECT_EQ(received.response->statusCode, 200);
    EXPECT_EQ(received.response->header("x-request-id"), QByteArray("r1"));
    EXPECT_EQ(received.pieces.join(), QByteArray("data: one\n\ndata: two\n\ndata: three\n\n"));
    EXPECT_GE(received.pieces.size(), 2) << "the body came in one piece, not as it arrived";
    EXPECT_EQ(server.requests().at(0).body, QByteArray("{}"));
}

TEST_F(HttpStreamTest, AnErrorStatusIsAnAnswerWithItsBody)
{
    server.route("POST", "/events", FakeResponse::text(401, "expired"));
    const Received received = awaitTask(read(post(QStringLiteral("/events"))));
    ASSERT_TRUE(received.response);
    EXPECT_EQ(received.response->statusCode, 401);
    EXPECT_EQ(received.pieces.join(), QByteArray("expired"));
}

TEST_F(HttpStreamTest, AConnectionDroppedBeforeTheAnswerIsANetworkError)
{
    server.route("POST", "/events", FakeResponse::abort());
    EXPECT_TRUE(failureOf<NetworkError>(read(post(QStringLiteral("/events")))));
}

TEST_F(HttpStreamTest, ABodyCutShortIsANetworkError)
{
    server.route("POST", "/events",
                 FakeResponse::raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part"));
    EXPECT_TRUE(failureOf<NetworkError>(read(post(QStringLiteral("/events")))));
}

TEST_F(HttpStreamTest, CancellingStopsTheReadingAsCancellation)
{
    server.route("POST", "/events",
                 FakeResponse::eventStream({"data: one", "data: two"}).slowly(0ms, 5'000ms));
    EXPECT_TRUE(failureOf<CancellationError>(read(post(QStringLiteral("/events")), true)));
}

TEST_F(HttpStreamTest, ATotalTimeOutEndsATransferThatKeepsTrickling)
{
    server.route("POST", "/slow",
                 FakeResponse::chunked(200, {"a", "b", "c", "d"}).slowly(0ms, 2'000ms));
    HttpRequest request = post(QStringLiteral("/slow"));
    request.totalTimeout = 300ms;
    const std::optional<NetworkError> error =
        failureOf<NetworkError>(HttpTransfer::send(&session, request, cancellation));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QNetworkReply::TimeoutError);
}

} // namespace
