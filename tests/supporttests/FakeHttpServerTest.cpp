#include "support/FakeHttpServer.h"
#include "support/FakeHttpServerThread.h"
#include "support/WaitFor.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace tollix::test;
using namespace std::chrono_literals;

namespace {

// Long enough that the client has seen what came before it; nothing is
// measured against it.
constexpr auto slowStep = 200ms;

struct Sent
{
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

class FakeHttpServerTest : public ::testing::Test
{
protected:
    QNetworkReply *start(const QByteArray &method, const QString &target,
                         const QByteArray &body = {},
                         const QList<std::pair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(server.baseUrl().resolved(QUrl(target)));
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        return network.sendCustomRequest(request, method, body);
    }

    Sent finish(QNetworkReply *reply)
    {
        EXPECT_TRUE(waitFor([reply] { return reply->isFinished(); }));
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->readAll(), reply->error()};
    }

    Sent send(const QByteArray &method, const QString &target, const QByteArray &body = {},
              const QList<std::pair<QByteArray, QByteArray>> &headers = {})
    {
        return finish(start(method, target, body, headers));
    }

    FakeHttpServer server;
    QNetworkAccessManager network;
};

} // namespace

TEST_F(FakeHttpServerTest, RoutesChooseTheAnswer)
{
    server.route("GET", "/v1/models", FakeResponse::json(200, R"({"models":[]})"));
    server.routePrefix("GET", "/files/", FakeResponse::text(200, "a file"));
    server.route([](const RecordedRequest &request) { return request.hasHeader("x-mode"); },
                 [](const RecordedRequest &request) {
                     return FakeResponse::text(202, request.method + " in mode " +
                                                        request.header("X-Mode"));
                 });
    server.route("", "/any-method", FakeResponse::text(200, "any"));

    const struct
    {
        QByteArray method;
        QString target;
        QByteArray mode;
        int status;
        QByteArray body;
    } cases[] = {
        {"GET", "/v1/models?limit=2", {}, 200, R"({"models":[]})"},
        {"POST", "/v1/models", {}, 404, "No route for POST /v1/models"},
        {"GET", "/v1/models/extra", {}, 404, "No route for GET /v1/models/extra"},
        {"GET", "/files/a/b.txt", {}, 200, "a file"},
        {"GET", "/files", {}, 404, "No route for GET /files"},
        {"DELETE", "/any-method", {}, 200, "any"},
        {"PUT", "/v1/models", "quiet", 202, "PUT in mode quiet"},
    };
    for (const auto &c : cases) {
        QList<std::pair<QByteArray, QByteArray>> headers;
        if (!c.mode.isEmpty())
            headers.append({"X-Mode", c.mode});
        const Sent sent = send(c.method, c.target, {}, headers);
        EXPECT_EQ(sent.status, c.status) << c.method.constData() << ' ' << qPrintable(c.target);
        EXPECT_EQ(sent.body, c.body) << c.method.constData() << ' ' << qPrintable(c.target);
    }

    // The newest route wins.
    server.route("GET", "/v1/models", FakeResponse::text(503));
    EXPECT_EQ(send("GET", "/v1/models").status, 503);
    EXPECT_EQ(server.requestCount(), std::size(cases) + 1);
}

TEST_F(FakeHttpServerTest, RecordsRequestsExactly)
{
    server.route("POST", "/v1/messages", FakeResponse::json(201, "{}"));
    const QByteArray body("{\"a\":1}\0\xff\r\n\r\nend", 17);

    EXPECT_EQ(send("POST", "/v1/messages?beta=true&q=a%20b", body,
                   {{"X-Api-Key", "key-1"}, {"Content-Type", "application/json"}})
                  .status,
              201);

    ASSERT_TRUE(server.waitForRequests(1));
    const RecordedRequest request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/messages?beta=true&q=a%20b");
    EXPECT_EQ(request.path(), "/v1/messages");
    EXPECT_EQ(request.query().queryItemValue("q"), "a b");
    EXPECT_EQ(request.header("x-api-key"), "key-1");
    EXPECT_EQ(request.header("CONTENT-TYPE"), "application/json");
    EXPECT_EQ(request.header("Content-Length"), "17");
    EXPECT_FALSE(request.hasHeader("Authorization"));
    EXPECT_TRUE(request.header("Authorization").isNull());
    EXPECT_EQ(request.body, body);
}

TEST_F(FakeHttpServerTest, AnswersChunked)
{
    server.route("GET", "/stream", FakeResponse::chunked(200, {"alpha ", "", "beta gamma"}));

    QNetworkReply *reply = start("GET", "/stream");
    const Sent sent = finish(reply);

    EXPECT_EQ(sent.status, 200);
    EXPECT_EQ(reply->rawHeader("Transfer-Encoding"), "chunked");
    EXPECT_FALSE(reply->hasRawHeader("Content-Length"));
    EXPECT_EQ(sent.body, "alpha beta gamma");
}

TEST_F(FakeHttpServerTest, StreamsServerSentEventsOneByOneThenCloses)
{
    server.route(
        "POST", "/v1/stream",
        FakeResponse::eventStream({"data: one", "event: done\ndata: two"}).slowly(0ms, slowStep));

    QNetworkReply *reply = start("POST", "/v1/stream", "{}");
    QList<QByteArray> reads;
    QObject::connect(reply, &QNetworkReply::readyRead, [&] { reads.append(reply->readAll()); });
    const Sent sent = finish(reply);

    EXPECT_EQ(sent.error, QNetworkReply::NoError);
    EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toString(), "text/event-stream");
    EXPECT_EQ(reads, (QList<QByteArray>{"data: one\n\n", "event: done\ndata: two\n\n"}));
}

// A quick answer on a second connection overtakes the slow one before its
// headers and again between its parts.
TEST_F(FakeHttpServerTest, SlowAnswerWaitsBeforeHeadersAndBetweenParts)
{
    FakeResponse slow = FakeResponse::text(200).slowly(slowStep, slowStep);
    slow.parts = {"first", "second"};
    server.route("GET", "/slow", slow);
    server.route("GET", "/quick", FakeResponse::text(200, "quick"));

    QStringList events;
    const auto fetchQuick = [&] {
        QNetworkReply *quick = start("GET", "/quick");
        QObject::connect(quick, &QNetworkReply::finished,
                         [&events, quick] { events.append(quick->readAll()); });
    };
    QNetworkReply *slowReply = start("GET", "/slow");
    QObject::connect(slowReply, &QNetworkReply::metaDataChanged,
                     [&] { events.append("slow headers"); });
    QObject::connect(slowReply, &QNetworkReply::readyRead, [&] {
        events.append("slow " + slowReply->readAll());
        if (events.size() == 3)
            fetchQuick();
    });
    ASSERT_TRUE(server.waitForRequests(1));
    fetchQuick();

    EXPECT_EQ(finish(slowReply).status, 200);
    EXPECT_TRUE(waitFor([&] { return events.size() == 5; }));
    EXPECT_EQ(events, (QStringList{"quick", "slow headers", "slow first", "quick", "slow second"}));
    EXPECT_EQ(slowReply->header(QNetworkRequest::ContentLengthHeader).toInt(), 11);
}

TEST_F(FakeHttpServerTest, KeepsTheConnectionAliveBetweenRequests)
{
    server.route("GET", "/ping", FakeResponse::text(200, "pong"));

    EXPECT_EQ(send("GET", "/ping").body, "pong");
    EXPECT_EQ(send("GET", "/ping").body, "pong");

    const QList<RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].connection, 1);
    EXPECT_EQ(requests[1].connection, 1);
}

TEST_F(FakeHttpServerTest, AnswersWithRawBytesOrNothing)
{
    const struct
    {
        const char *name;
        FakeResponse response;
        QNetworkReply::NetworkError error;
        int status;
        QByteArray body;
    } cases[] = {
        {"raw response", FakeResponse::raw("HTTP/1.1 299 Odd\r\nContent-Length: 2\r\n\r\nhi"),
         QNetworkReply::NoError, 299, "hi"},
        {"not HTTP",
         FakeResponse::raw("SSH-2.0-OpenSSH_9.2\r\n"),
         QNetworkReply::RemoteHostClosedError,
         0,
         {}},
        {"dropped", FakeResponse::abort(), QNetworkReply::RemoteHostClosedError, 0, {}},
    };
    for (const auto &c : cases) {
        server.route("GET", "/odd", c.response);
        const Sent sent = send("GET", "/odd");
        EXPECT_EQ(sent.error, c.error) << c.name;
        EXPECT_EQ(sent.status, c.status) << c.name;
        EXPECT_EQ(sent.body, c.body) << c.name;
    }
}

// A client that blocks its thread needs the server on another; this one also
// sends a chunked body and pipelines its second request.
TEST(FakeHttpServerThread, ServesABlockingClient)
{
    FakeHttpServerThread thread;
    thread.server().route("POST", "/upload", [](const RecordedRequest &request) {
        return FakeResponse::text(200, "got " + QByteArray::number(request.body.size()));
    });

    QTcpSocket client;
    client.connectToHost(thread.server().baseUrl().host(), thread.server().baseUrl().port());
    ASSERT_TRUE(client.waitForConnected(10'000));
    client.write("POST /upload HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "6\r\nhello \r\n5;note=x\r\nworld\r\n0\r\nX-Trailer: 1\r\n\r\n"
                 "POST /upload HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nConnection: close\r\n"
                 "\r\nabc");
    QByteArray received;
    while (client.waitForReadyRead(10'000))
        received += client.readAll();

    EXPECT_EQ(received, "HTTP/1.1 200 OK\r\n"
                        "Content-Type: text/plain; charset=utf-8\r\n"
                        "Content-Length: 6\r\n"
                        "\r\n"
                        "got 11"
                        "HTTP/1.1 200 OK\r\n"
                        "Content-Type: text/plain; charset=utf-8\r\n"
                        "Content-Length: 5\r\n"
                        "Connection: close\r\n"
                        "\r\n"
                        "got 3");
    const QList<RecordedRequest> requests = thread.server().requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].body, "hello world");
    EXPECT_EQ(requests[1].body, "abc");
    EXPECT_EQ(requests[1].connection, requests[0].connection);
}
