#include "trackers/model/TrackerHTTP.h"

#include "model/CancellationError.h"
#include "support/FakeHttpServer.h"
#include "trackers/model/TrackerError.h"

#include "support/TaskResult.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTemporaryDir>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;
using tollix::test::awaitTask;
using tollix::test::failureOf;
using tollix::test::FakeHttpServer;
using tollix::test::FakeResponse;

namespace {

class TrackerHTTPTest : public ::testing::Test
{
protected:
    HttpRequest get(const QString &path) const
    {
        HttpRequest request;
        request.url = server.baseUrl().resolved(QUrl(path));
        return request;
    }

    FakeHttpServer server;
    QNetworkAccessManager session;
    CancellationToken cancellation;
    TrackerHTTP http{&session, cancellation};
};

TEST_F(TrackerHTTPTest, ErrorStatusesComeBackAsAnswers)
{
    server.route("GET", "/broken",
                 FakeResponse::text(500, "server fell over").withHeader("X-Next-Page", "3"));
    const TrackerHTTP::Result result = awaitTask(http.send(get(QStringLiteral("/broken"))));
    EXPECT_EQ(result.response.statusCode, 500);
    EXPECT_EQ(result.body, QByteArray("server fell over"));
    EXPECT_EQ(result.response.header("x-next-page"), QByteArray("3"));
    EXPECT_EQ(result.response.header("X-NEXT-PAGE"), QByteArray("3"));
}

TEST_F(TrackerHTTPTest, SendsTheRequestAsBuilt)
{
    server.route("POST", "/items", FakeResponse::json(201, R"({"id":1})"));
    HttpRequest request = get(QStringLiteral("/items"));
    request.method = "POST";
    request.setHeader("Content-Type", "application/json");
    request.setHeader("User-Agent", "Tollix");
    request.body = R"({"title":"t"})";
    const TrackerHTTP::Result result = awaitTask(http.send(request));
    EXPECT_EQ(result.response.statusCode, 201);
    ASSERT_EQ(server.requestCount(), 1);
    const auto sent = server.requests().first();
    EXPECT_EQ(sent.body, request.body);
    EXPECT_EQ(sent.header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(sent.header("user-agent"), QByteArray("Tollix"));
}

TEST_F(TrackerHTTPTest, UploadsStreamTheFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("body.bin"));
    QByteArray bytes;
    for (int i = 0; i < 300'000; ++i)
        bytes.append(char(i * 7));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    server.route("POST", "/upload", FakeResponse::json(201, R"({"ok":true})"));
    HttpRequest request = get(QStringLiteral("/upload"));
    request.method = "POST";
    request.body = "ignored";
    const TrackerHTTP::Result result = awaitTask(http.upload(request, QUrl::fromLocalFile(path)));
    EXPECT_EQ(result.response.statusCode, 201);
    const auto sent = server.requests().first();
    EXPECT_EQ(sent.body, bytes);
    EXPECT_EQ(sent.header("content-length"), QByteArray::number(bytes.size()));
}

TEST_F(TrackerHTTPTest, RedirectsAreFollowedOnlyWithinTheOrigin)
{
    // Another server on the same machine is another origin: its port differs.
    FakeHttpServer elsewhere;
    elsewhere.routePrefix(QByteArray(), QStringLiteral("/"),
                          FakeResponse::json(201, R"({"id":666})"));
    server.route(QByteArray(), QStringLiteral("/moved"), FakeResponse::json(201, R"({"id":1})"));
    const QByteArray away = elsewhere.baseUrl().toEncoded() + "/stolen";
    const QByteArray sameOrigin = server.baseUrl().toEncoded() + "/moved";

    const struct
    {
        QByteArray method;
        int status;
        QByteArray location;
        bool followed;
    } cases[] = {
        {"GET", 302, "/moved", true}, {"GET", 301, sameOrigin, true}, {"GET", 302, away, false},
        {"GET", 301, away, false},    {"POST", 303, away, false},     {"POST", 307, away, false},
        {"PUT", 308, away, false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.method.toStdString() + " " + std::to_string(testCase.status) + " " +
                     testCase.location.toStdString());
        server.route(QByteArray(), QStringLiteral("/start"),
                     FakeResponse::text(testCase.status).withHeader("Location", testCase.location));
        HttpRequest request = get(QStringLiteral("/start"));
        request.method = testCase.method;
        request.setHeader("Authorization", "Bearer secret-token");
        request.setHeader("PRIVATE-TOKEN", "glpat-secret");
        request.body = testCase.method == "GET" ? QByteArray() : QByteArray(R"({"title":"t"})");

        if (testCase.followed) {
            const TrackerHTTP::Result result = awaitTask(http.send(request));
            EXPECT_EQ(result.response.statusCode, 201);
            EXPECT_EQ(result.body, QByteArray(R"({"id":1})"));
            const auto followed = server.requests().last();
            EXPECT_EQ(followed.path(), QStringLiteral("/moved"));
            EXPECT_EQ(followed.header("authorization"), QByteArray("Bearer secret-token"));
        } else {
            const std::optional<TrackerError> error = failureOf<TrackerError>(http.send(request));
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), TrackerError::Kind::transport);
            EXPECT_EQ(error->description(),
                      QStringLiteral("Couldn't reach the tracker: The server redirected the "
                                     "request to another server (%1); Tollix doesn't send the "
                                     "token there.")
                          .arg(elsewhere.baseUrl().toString()));
        }
    }
    EXPECT_EQ(elsewhere.requestCount(), 0);
}

TEST_F(TrackerHTTPTest, FailuresToGetAnAnswerAreTransportErrors)
{
    server.route("GET", "/drop", FakeResponse::abort());
    std::optional<TrackerError> dropped =
        failureOf<TrackerError>(http.send(get(QStringLiteral("/drop"))));
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->kind(), TrackerError::Kind::transport);
    EXPECT_TRUE(dropped->description().startsWith(QStringLiteral("Couldn't reach the tracker: ")));

    // A port that was free a moment ago refuses the connection.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    HttpRequest refused;
    refused.url = QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port));
    const std::optional<TrackerError> error = failureOf<TrackerError>(http.send(refused));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TrackerError::Kind::transport);
    EXPECT_EQ(error->networkError()->code(), QNetworkReply::ConnectionRefusedError);
}

TEST_F(TrackerHTTPTest, AStalledTransferTimesOut)
{
    server.route("GET", "/slow", FakeResponse::text(200, "late").slowly(60s, 0ms));
    HttpRequest request = get(QStringLiteral("/slow"));
    request.idleTimeout = 200ms;
    const std::optional<TrackerError> error = failureOf<TrackerError>(http.send(request));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TrackerError::Kind::transport);
    EXPECT_EQ(error->description(),
              QStringLiteral("Couldn't reach the tracker: The request timed out."));
}

TEST_F(TrackerHTTPTest, AnswersPastTheTrackersLimitsAreInvalid)
{
    constexpr qsizetype mebibyte = 1024 * 1024;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shot.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    file.close();
    const struct
    {
        const char *name;
        bool upload;
        qsizetype answerBytes;
        // Empty when the answer comes back whole.
        QString failure;
    } cases[] = {
        {"a long search answer", false, 6 * mebibyte, {}},
        {"a JSON answer at the limit", false, 8 * mebibyte, {}},
        {"a JSON answer past it", false, 8 * mebibyte + 1,
         QStringLiteral("Unexpected response from the tracker: The server’s answer is larger "
                        "than 8 MiB.")},
        {"an attachment's description", true, 200 * 1024, {}},
        {"an upload answered at length", true, mebibyte + 1,
         QStringLiteral("Unexpected response from the tracker: The server’s answer is larger "
                        "than 1 MiB.")},
    };
    for (const auto &c : cases) {
        server.route("POST", "/answer", FakeResponse::text(200, QByteArray(c.answerBytes, 'j')));
        HttpRequest request = get(QStringLiteral("/answer"));
        request.method = "POST";
        QString failure;
        try {
            const TrackerHTTP::Result result = awaitTask(
                c.upload ? http.upload(request, QUrl::fromLocalFile(path)) : http.send(request));
            EXPECT_EQ(result.body.size(), c.answerBytes) << c.name;
        } catch (const TrackerError &error) {
            EXPECT_EQ(error.kind(), TrackerError::Kind::invalidResponse) << c.name;
            failure = error.description();
        }
        EXPECT_EQ(failure.toStdString(), c.failure.toStdString()) << c.name;
    }
}

TEST_F(TrackerHTTPTest, AnswersThatAreNotHTTPAreInvalid)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("local.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    file.close();
    HttpRequest request;
    request.url = QUrl::fromLocalFile(path);
    const std::optional<TrackerError> error = failureOf<TrackerError>(http.send(request));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), TrackerError::Kind::invalidResponse);
    EXPECT_EQ(error->description(),
              QStringLiteral("Unexpected response from the tracker: not an HTTP response"));
}

TEST_F(TrackerHTTPTest, CancellingEndsTheRequestWithTheCancellationError)
{
    server.route("GET", "/slow", FakeResponse::text(200, "late").slowly(60s, 0ms));
    QCoro::Task<TrackerHTTP::Result> pending = http.send(get(QStringLiteral("/slow")));
    ASSERT_TRUE(server.waitForRequests(1));
    cancellation.cancel();
    EXPECT_TRUE(failureOf<CancellationError>(std::move(pending)));

    // Once cancelled, nothing more is sent.
    EXPECT_TRUE(failureOf<CancellationError>(http.send(get(QStringLiteral("/slow")))));
    EXPECT_EQ(server.requestCount(), 1);
}

} // namespace
