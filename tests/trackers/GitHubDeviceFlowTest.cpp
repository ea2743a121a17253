#include "trackers/oauth/GitHubDeviceFlow.h"

#include "model/CancellationError.h"
#include "support/FakeHttpServer.h"
#include "support/ManualClock.h"
#include "trackers/model/TrackerError.h"

#include "support/TaskResult.h"
#include "trackers/TrackersTestPrinting.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <memory>

using namespace tollix;
using tollix::test::awaitTask;
using tollix::test::failureOf;
using tollix::test::FakeHttpServer;
using tollix::test::FakeResponse;
using tollix::test::ManualClock;
using tollix::test::RecordedRequest;

namespace {

QCoro::Task<> passTime(double seconds, QList<double> *waits, ManualClock *clock)
{
    waits->append(seconds);
    clock->advance(seconds);
    co_return;
}

class GitHubDeviceFlowTest : public ::testing::Test
{
protected:
    GitHubDeviceFlow flow()
    {
        return GitHubDeviceFlow(
            QStringLiteral("gh-client"), server.baseUrl(), TrackerHTTP(&session),
            [this](double seconds) { return passTime(seconds, &waits, &clock); }, &clock);
    }

    // Answers the polls one after another from answers.
    void answerPolls(QList<FakeResponse> answers)
    {
        auto queue = std::make_shared<QList<FakeResponse>>(std::move(answers));
        server.route(
            "POST", QStringLiteral("/login/oauth/access_token"), [queue](const RecordedRequest &) {
                return queue->isEmpty() ? FakeResponse::json(200, "{}") : queue->takeFirst();
            });
    }

    GitHubDeviceFlow::Code code(double interval = 5) const
    {
        return {QStringLiteral("dev"), QStringLiteral("ABCD-1234"),
                QUrl(QStringLiteral("https://github.com/login/device")), interval,
                clock.now().addSecs(900)};
    }

    qsizetype pollCount() const
    {
        qsizetype count = 0;
        for (const RecordedRequest &request : server.requests())
            count += request.path() == u"/login/oauth/access_token";
        return count;
    }

    FakeHttpServer server;
    QNetworkAccessManager session;
    ManualClock clock;
    QList<double> waits;
};

TEST_F(GitHubDeviceFlowTest, StartReadsTheCodeWithGitHubsDefaults)
{
    server.route("POST", QStringLiteral("/login/device/code"),
                 FakeResponse::json(200,
                                    R"({"device_code":"dev","user_code":"ABCD-1234",)"
                                    R"("verification_uri":"https://github.com/login/device"})"));
    const QDateTime now = clock.now();
    EXPECT_EQ(awaitTask(flow().start(now)),
              (GitHubDeviceFlow::Code{QStringLiteral("dev"), QStringLiteral("ABCD-1234"),
                                      QUrl(QStringLiteral("https://github.com/login/device")), 5,
                                      now.addSecs(900)}));
    const RecordedRequest request = server.requests().at(0);
    EXPECT_EQ(request.body, "client_id=gh-client&scope=repo");
    EXPECT_EQ(request.header("accept"), "application/json");
}

TEST_F(GitHubDeviceFlowTest, TheCodesLifetimeIsHeldBetweenNoneAndTwentyYears)
{
    const QDateTime now = clock.now();
    const struct
    {
        const char *lifetime;
        QDateTime expiresAt;
    } cases[] = {
        {"600", now.addSecs(600)},
        {"1e300", now.addDays(7305)},
        {"9.3e15", now.addDays(7305)},
        {"-1e300", now},
    };
    for (const auto &c : cases) {
        server.route("POST", QStringLiteral("/login/device/code"),
                     FakeResponse::json(200, QByteArray(R"({"device_code":"dev","user_code":"A",)"
                                                        R"("verification_uri":"https://x.example",)"
                                                        R"("expires_in":)") +
                                                 c.lifetime + '}'));
        EXPECT_EQ(awaitTask(flow().start(now)).expiresAt, c.expiresAt) << c.lifetime;
    }
}

TEST_F(GitHubDeviceFlowTest, StartFailuresQuoteGitHub)
{
    const std::pair<FakeResponse, const char *> cases[] = {
        {FakeResponse::json(401,
                            R"({"error":"unauthorized_client","error_description":"Bad client"})"),
         "GitHub didn't start signing in: Bad client"},
        {FakeResponse::json(200, R"({"device_code":"d","user_code":"u"})"),
         "GitHub didn't start signing in: no reply"},
        {FakeResponse::text(502, "<html>proxy</html>"), "GitHub didn't start signing in: HTTP 502"},
    };
    for (const auto &[answer, message] : cases) {
        server.route("POST", QStringLiteral("/login/device/code"), answer);
        const auto error = failureOf<TrackerError>(flow().start(clock.now()));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description(), QString::fromUtf8(message));
    }
}

TEST_F(GitHubDeviceFlowTest, PollsPatientlyUntilTheTokenComes)
{
    answerPolls({FakeResponse::json(200, R"({"error":"authorization_pending"})"),
                 FakeResponse::json(200, R"({"error":"authorization_pending"})"),
                 FakeResponse::json(200, R"({"access_token":"gho_token","token_type":"bearer"})")});
    EXPECT_EQ(awaitTask(flow().poll(code())), QStringLiteral("gho_token"));
    EXPECT_EQ(waits, (QList<double>{5, 5, 5}));
    EXPECT_EQ(server.requests().constLast().body,
              "client_id=gh-client&device_code=dev&grant_type=urn%3Aietf%3Aparams%3Aoauth%3A"
              "grant-type%3Adevice_code");
}

TEST_F(GitHubDeviceFlowTest, SlowDownLengthensEveryLaterWait)
{
    answerPolls({FakeResponse::json(200, R"({"error":"slow_down"})"),
                 FakeResponse::json(200, R"({"error":"authorization_pending"})"),
                 FakeResponse::json(200, R"({"error":"slow_down"})"),
                 FakeResponse::json(200, R"({"error":"slow_down","interval":30})"),
                 FakeResponse::json(200, R"({"access_token":"t"})")});
    EXPECT_EQ(awaitTask(flow().poll(code())), QStringLiteral("t"));
    EXPECT_EQ(waits, (QList<double>{5, 10, 10, 15, 30}));
}

TEST_F(GitHubDeviceFlowTest, PollFailuresEndTheSignIn)
{
    const std::pair<FakeResponse, const char *> cases[] = {
        {FakeResponse::json(200, R"({"error":"expired_token"})"),
         "The GitHub code expired. Sign in again."},
        {FakeResponse::json(200, R"({"error":"access_denied"})"), "GitHub sign-in was declined."},
        {FakeResponse::json(200,
                            R"({"error":"incorrect_device_code","error_description":"Wrong"})"),
         "GitHub didn't finish signing in: Wrong"},
        {FakeResponse::json(200, "{}"), "GitHub didn't finish signing in: no reply"},
        {FakeResponse::text(502, "<html>Bad gateway</html>"),
         "GitHub didn't finish signing in: HTTP 502"},
    };
    for (const auto &[answer, message] : cases) {
        answerPolls({FakeResponse::json(200, R"({"error":"authorization_pending"})"), answer});
        const auto error = failureOf<TrackerError>(flow().poll(code()));
        ASSERT_TRUE(error) << message;
        EXPECT_EQ(error->kind(), TrackerError::Kind::notConfigured);
        EXPECT_EQ(error->description(), QString::fromUtf8(message));
    }
}

TEST_F(GitHubDeviceFlowTest, AnExpiredCodeIsNotPolled)
{
    GitHubDeviceFlow::Code expired = code();
    expired.expiresAt = clock.now().addSecs(3);
    const auto error = failureOf<TrackerError>(flow().poll(expired));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QStringLiteral("The GitHub code expired. Sign in again."));
    EXPECT_EQ(waits, QList<double>{5});
    EXPECT_EQ(pollCount(), 0);
}

TEST_F(GitHubDeviceFlowTest, CancellingTheWaitStopsPolling)
{
    CancellationToken cancellation;
    const GitHubDeviceFlow cancellable(QStringLiteral("gh-client"), server.baseUrl(),
                                       TrackerHTTP(&session),
                                       GitHubDeviceFlow::defaultSleep(cancellation), &clock);
    // A wait of an hour ends as soon as the token is cancelled.
    QCoro::Task<QString> polling = cancellable.poll(code(3600));
    cancellation.cancel();
    EXPECT_TRUE(failureOf<CancellationError>(std::move(polling)));
    EXPECT_EQ(pollCount(), 0);
}

} // namespace
