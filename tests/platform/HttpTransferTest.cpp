#include "platform/net/HttpTransfer.h"

#include "platform/net/NetworkError.h"
#include "support/FakeHttpServer.h"
#include "support/QtTextPrinting.h"
#include "support/TaskResult.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;
using tollix::test::awaitTask;
using tollix::test::FakeHttpServer;
using tollix::test::FakeResponse;

namespace {

constexpr qint64 mebibyte = 1024 * 1024;

enum class Sending { request, upload };

struct AnswerCase
{
    const char *name;
    FakeResponse response;
    std::optional<qint64> answerLimit;
    Sending sending;
    // The error's text; none when the answer arrives whole.
    QString failure;
};

QString outcomeOf(const std::function<HttpTransfer::Result()> &send, const QByteArray &expected)
{
    try {
        const HttpTransfer::Result result = send();
        if (result.body != expected)
            return QStringLiteral("a body of %1 bytes").arg(result.body.size());
    } catch (const NetworkError &error) {
        return error.description();
    }
    return {};
}

QList<QByteArray> pieces(qsizetype count, qsizetype size)
{
    return QList<QByteArray>(count, QByteArray(size, 'p'));
}

class HttpTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        uploaded = folder.filePath(QStringLiteral("upload.bin"));
        QFile file(uploaded);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("some bytes to send");
    }

    QString outcome(const AnswerCase &c)
    {
        server.route("POST", "/answer", c.response);
        HttpRequest request;
        request.url = server.baseUrl().resolved(QUrl(QStringLiteral("/answer")));
        request.method = "POST";
        request.body = "{}";
        if (c.answerLimit)
            request.answerLimit = *c.answerLimit;
        return outcomeOf(
            [&] {
                return awaitTask(c.sending == Sending::upload
                                     ? HttpTransfer::upload(&session, request, uploaded, {})
                                     : HttpTransfer::send(&session, request, {}));
            },
            c.response.parts.join());
    }

    QTemporaryDir folder;
    QString uploaded;
    FakeHttpServer server;
    QNetworkAccessManager session;
};

TEST_F(HttpTransferTest, AnAnswerLargerThanItsLimitFailsAndIsNotKept)
{
    const QString over1000 = QStringLiteral("The server’s answer is larger than 1000 bytes.");
    const AnswerCase cases[] = {
        {"exactly the limit",
         FakeResponse::text(200, QByteArray(1000, 'a')),
         1000,
         Sending::request,
         {}},
        {"one byte over, its length announced", FakeResponse::text(200, QByteArray(1001, 'a')),
         1000, Sending::request, over1000},
        {"chunks without a length", FakeResponse::chunked(200, pieces(6, 200)), 1000,
         Sending::request, over1000},
        {"chunks up to the limit",
         FakeResponse::chunked(200, pieces(5, 200)),
         1000,
         Sending::request,
         {}},
        {"an error page is an answer too", FakeResponse::text(502, QByteArray(2000, 'e')), 1000,
         Sending::request, over1000},
        {"a body ended by closing",
         FakeResponse::raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(1001, 'r')),
         1000, Sending::request, over1000},
        {"the answer to an upload", FakeResponse::chunked(201, pieces(3, 600)), 1000,
         Sending::upload, over1000},
        {"within the usual limit",
         FakeResponse::text(200, QByteArray(4 * mebibyte, 'd')),
         std::nullopt,
         Sending::request,
         {}},
        {"past the usual limit", FakeResponse::text(200, QByteArray(4 * mebibyte + 1, 'd')),
         std::nullopt, Sending::request,
         QStringLiteral("The server’s answer is larger than 4 MiB.")},
        // Forty seconds of trickling: only a transfer stopped at the limit
        // ends within the test's wait.
        {"a long trickle is stopped at the limit",
         FakeResponse::chunked(200, pieces(800, 64 * 1024)).slowly(0ms, 50ms), mebibyte,
         Sending::request, QStringLiteral("The server’s answer is larger than 1 MiB.")},
    };
    for (const AnswerCase &c : cases)
        EXPECT_EQ(outcome(c).toStdString(), c.failure.toStdString()) << c.name;
}

} // namespace
