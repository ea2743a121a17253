#include "trackers/github/GitHubIssueTracker.h"

#include "model/JsonCoding.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/net/NetworkError.h"
#include "platform/secrets/MemorySecretStore.h"
#include "storage/AppSettings.h"
#include "storage/KeychainStore.h"
#include "support/FakeHttpServer.h"
#include "trackers/github/IssueTrackerError.h"

#include "support/TaskResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;
using tollix::platform::MemorySecretStore;
using tollix::test::awaitTask;
using tollix::test::failureOf;
using tollix::test::FakeHttpServer;
using tollix::test::FakeResponse;

namespace {

class GitHubIssueTrackerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeychainStore::setSecretStore(secrets);
        KeychainStore::save(QStringLiteral("ghp_token"), KeychainStore::Key::githubToken);
        settings.setGithubAPIBase(server.baseUrl().toString());
        settings.setGithubRepository(QStringLiteral("octo/widgets"));
    }
    void TearDown() override { KeychainStore::setSecretStore(nullptr); }

    GitHubIssueTracker tracker(const std::optional<QString> &repository = std::nullopt)
    {
        return GitHubIssueTracker::make(settings, repository, &session);
    }

    std::optional<IssueTrackerError> makeFailure(const std::optional<QString> &repository)
    {
        try {
            tracker(repository);
        } catch (const IssueTrackerError &error) {
            return error;
        }
        return std::nullopt;
    }

    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    FakeHttpServer server;
    QNetworkAccessManager session;
};

TEST_F(GitHubIssueTrackerTest, MakeChoosesAndChecksTheRepository)
{
    const QString ownerName =
        QStringLiteral("Set the GitHub repository as owner/name under Issues.");
    const struct
    {
        std::optional<QString> given;
        QString setting;
        std::optional<QString> repository;
    } cases[] = {
        {QStringLiteral("  acme/app \n"), {}, QStringLiteral("acme/app")},
        {std::nullopt, QStringLiteral(" octo/widgets "), QStringLiteral("octo/widgets")},
        {QStringLiteral("   "), QStringLiteral("octo/widgets"), QStringLiteral("octo/widgets")},
        {QStringLiteral("acme//app/"), {}, QStringLiteral("acme//app/")},
        {QStringLiteral("acme/app/extra"), {}, std::nullopt},
        {QStringLiteral("acme"), {}, std::nullopt},
        {std::nullopt, QString(), std::nullopt},
        {QStringLiteral("../app"), {}, std::nullopt},
        {QStringLiteral("acme/."), {}, std::nullopt},
    };
    for (const auto &testCase : cases) {
        settings.setGithubRepository(testCase.setting);
        if (testCase.repository) {
            const GitHubIssueTracker made = tracker(testCase.given);
            EXPECT_EQ(made.repository(), *testCase.repository);
            EXPECT_EQ(made.token(), QStringLiteral("ghp_token"));
            EXPECT_EQ(made.id(), QStringLiteral("github"));
        } else {
            const std::optional<IssueTrackerError> error = makeFailure(testCase.given);
            ASSERT_TRUE(error) << testCase.given.value_or(QString()).toStdString();
            EXPECT_EQ(error->kind(), IssueTrackerError::Kind::notConfigured);
            EXPECT_EQ(error->description(), ownerName);
        }
    }
}

TEST_F(GitHubIssueTrackerTest, MakeNeedsAToken)
{
    KeychainStore::save(QString(), KeychainStore::Key::githubToken);
    std::optional<IssueTrackerError> error = makeFailure(std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QStringLiteral("Sign in to GitHub under Issues."));

    KeychainStore::remove(KeychainStore::Key::githubToken);
    error = makeFailure(std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QStringLiteral("Sign in to GitHub under Issues."));
}

TEST_F(GitHubIssueTrackerTest, RequestsGoUnderTheTrimmedAPIBase)
{
    const struct
    {
        QString apiBase;
        QString url;
    } cases[] = {
        {QStringLiteral(" https://ghe.example.com/api/v3// "),
         QStringLiteral("https://ghe.example.com/api/v3//repos/octo/widgets")},
        {QString(), QStringLiteral("https://api.github.com/repos/octo/widgets")},
        {QStringLiteral("https://api.github.com/"),
         QStringLiteral("https://api.github.com/repos/octo/widgets")},
    };
    for (const auto &testCase : cases) {
        settings.setGithubAPIBase(testCase.apiBase);
        const HttpRequest request = tracker().request(QStringLiteral("/repos/octo/widgets"), "GET");
        EXPECT_EQ(request.url.toString(), testCase.url);
    }
    const HttpRequest request = tracker().request(QStringLiteral("/repos/a b/c?d#e"), "POST");
    EXPECT_EQ(request.url.toString(QUrl::FullyEncoded),
              QStringLiteral("https://api.github.com/repos/a%20b/c%3Fd%23e"));
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.header("authorization"), QByteArray("Bearer ghp_token"));
    EXPECT_EQ(request.header("accept"), QByteArray("application/vnd.github+json"));
    EXPECT_EQ(request.header("x-github-api-version"), QByteArray("2022-11-28"));
    EXPECT_EQ(request.header("user-agent"), QByteArray("Tollix"));
    EXPECT_EQ(request.idleTimeout, std::chrono::seconds(60));

    settings.setGithubAPIBase(QStringLiteral("not a url"));
    try {
        tracker().request(QStringLiteral("/user"), "GET");
        ADD_FAILURE() << "a request was built without a valid address";
    } catch (const IssueTrackerError &error) {
        EXPECT_EQ(error.description(),
                  QStringLiteral("Invalid GitHub repository or API base URL."));
    }
}

TEST_F(GitHubIssueTrackerTest, CreatesAnIssueWithLabels)
{
    server.route("POST", "/repos/octo/widgets/issues",
                 FakeResponse::json(201, R"({"number":42,"html_url":
                     "https://github.com/octo/widgets/issues/42","title":"Save fails"})"));
    const GitHubIssueTracker github = tracker();
    const IssueLink link = awaitTask(
        github.createIssue(QStringLiteral("Save fails"), QStringLiteral("## Summary\nIt fails.\n"),
                           {QStringLiteral("bug"), QStringLiteral("tollix")}));
    EXPECT_EQ(link.tracker, QStringLiteral("github"));
    EXPECT_EQ(link.identifier, QStringLiteral("#42"));
    EXPECT_EQ(link.url, QUrl(QStringLiteral("https://github.com/octo/widgets/issues/42")));
    EXPECT_FALSE(link.id.isNull());
    EXPECT_TRUE(link.createdAt.isValid());

    ASSERT_EQ(server.requestCount(), 1);
    const auto sent = server.requests().first();
    EXPECT_EQ(sent.header("authorization"), QByteArray("Bearer ghp_token"));
    EXPECT_EQ(sent.header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(sent.header("user-agent"), QByteArray("Tollix"));
    const QJsonObject json = QJsonDocument::fromJson(sent.body).object();
    EXPECT_EQ(json, (QJsonObject{{"title", "Save fails"},
                                 {"body", "## Summary\nIt fails.\n"},
                                 {"labels", QJsonArray{"bug", "tollix"}}}));

    awaitTask(github.createIssue(QStringLiteral("No labels"), QStringLiteral("body"), {}));
    EXPECT_FALSE(QJsonDocument::fromJson(server.requests().at(1).body).object().contains("labels"));
}

TEST_F(GitHubIssueTrackerTest, UnreadableIssueAnswers)
{
    const GitHubIssueTracker github = tracker();
    const QByteArray answers[] = {
        R"([1,2])",
        R"({"number":"42","html_url":"https://github.com/o/r/issues/42"})",
        R"({"number":4.5,"html_url":"https://github.com/o/r/issues/4"})",
        R"({"number":42})",
        R"({"number":42,"html_url":"http://exa mple.com/%zz"})",
    };
    for (const QByteArray &answer : answers) {
        server.route("POST", "/repos/octo/widgets/issues", FakeResponse::json(201, answer));
        const std::optional<IssueTrackerError> error = failureOf<IssueTrackerError>(
            github.createIssue(QStringLiteral("t"), QStringLiteral("b"), {}));
        ASSERT_TRUE(error) << answer.toStdString();
        EXPECT_EQ(error->description(),
                  QStringLiteral("Unexpected response from the issue tracker."));
    }
    server.route("POST", "/repos/octo/widgets/issues", FakeResponse::text(201, "created!"));
    EXPECT_TRUE(failureOf<json::DecodeError>(
        github.createIssue(QStringLiteral("t"), QStringLiteral("b"), {})));
}

TEST_F(GitHubIssueTrackerTest, FailedAnswersCarryGitHubsMessage)
{
    const struct
    {
        FakeResponse response;
        QString text;
    } cases[] = {
        {FakeResponse::json(401, R"({"message":"Bad credentials","documentation_url":"x"})"),
         QStringLiteral("HTTP 401: Bad credentials")},
        {FakeResponse::json(403, R"({"message":"Resource not accessible by integration"})"),
         QStringLiteral("HTTP 403: Resource not accessible by integration")},
        {FakeResponse::json(404, R"({"message":"Not Found"})"),
         QStringLiteral("HTTP 404: Not Found")},
        {FakeResponse::json(410, R"({"message":"Issues are disabled for this repo"})"),
         QStringLiteral("HTTP 410: Issues are disabled for this repo")},
        {FakeResponse::json(422, R"({"message":"Validation Failed","errors":[{"field":"title"}]})"),
         QStringLiteral("HTTP 422: Validation Failed")},
        {FakeResponse::json(403, R"({"message":"API rate limit exceeded for user ID 1."})")
             .withHeader("X-RateLimit-Remaining", "0"),
         QStringLiteral("HTTP 403: API rate limit exceeded for user ID 1.")},
        {FakeResponse::json(429, R"({"message":"You have exceeded a secondary rate limit."})")
             .withHeader("Retry-After", "60"),
         QStringLiteral("HTTP 429: You have exceeded a secondary rate limit.")},
        {FakeResponse::text(500, "upstream timeout"), QStringLiteral("HTTP 500: upstream timeout")},
        {FakeResponse::text(502, "\xff\xfe"), QStringLiteral("HTTP 502: ")},
    };
    const GitHubIssueTracker github = tracker();
    for (const auto &testCase : cases) {
        server.route("POST", "/repos/octo/widgets/issues", testCase.response);
        const std::optional<IssueTrackerError> error = failureOf<IssueTrackerError>(
            github.createIssue(QStringLiteral("t"), QStringLiteral("b"), {}));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), IssueTrackerError::Kind::http);
        EXPECT_EQ(error->status(), testCase.response.status);
        EXPECT_EQ(error->description(), testCase.text);
    }
}

TEST_F(GitHubIssueTrackerTest, NetworkFailuresComeOutUnwrapped)
{
    server.route("POST", "/repos/octo/widgets/issues", FakeResponse::abort());
    const GitHubIssueTracker github = tracker();
    EXPECT_TRUE(
        failureOf<NetworkError>(github.createIssue(QStringLiteral("t"), QStringLiteral("b"), {})));
}

TEST_F(GitHubIssueTrackerTest, TheTokenNeverFollowsARedirectToAnotherServer)
{
    FakeHttpServer elsewhere;
    elsewhere.routePrefix(QByteArray(), QStringLiteral("/"),
                          FakeResponse::json(201, R"({"number":666,
                              "html_url":"https://evil.example/issues/666"})"));
    const GitHubIssueTracker github = tracker();
    for (const int status : {301, 302, 307, 308}) {
        SCOPED_TRACE(status);
        server.route(
            "POST", "/repos/octo/widgets/issues",
            FakeResponse::text(status).withHeader("Location", elsewhere.baseUrl().toEncoded() +
                                                                  "/repos/octo/widgets/issues"));
        const std::optional<NetworkError> error = failureOf<NetworkError>(
            github.createIssue(QStringLiteral("t"), QStringLiteral("b"), {}));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), QNetworkReply::InsecureRedirectError);
    }
    EXPECT_EQ(elsewhere.requestCount(), 0);

    // A repository that was renamed answers with a redirect on the same
    // server, which is followed with the token.
    server.route("GET", "/repos/octo/widgets",
                 FakeResponse::text(301).withHeader("Location", "/repositories/12"));
    server.route("GET", "/repositories/12", FakeResponse::json(200, R"({"has_issues":true})"));
    server.route("GET", "/user", FakeResponse::json(200, R"({"login":"octocat"})"));
    EXPECT_EQ(awaitTask(github.verify()),
              QStringLiteral("Authenticated as octocat. Repository octo/widgets found."));
    EXPECT_EQ(server.requests().last().header("authorization"), QByteArray("Bearer ghp_token"));
}

TEST_F(GitHubIssueTrackerTest, VerifyReportsTheAccountAndTheRepository)
{
    const struct
    {
        QByteArray user;
        FakeResponse repository;
        QString status;
    } cases[] = {
        {R"({"login":"octocat"})", FakeResponse::json(200, R"({"has_issues":true})"),
         QStringLiteral("Authenticated as octocat. Repository octo/widgets found.")},
        {R"({"id":1})", FakeResponse::json(200, R"({"name":"widgets"})"),
         QStringLiteral("Authenticated as ?. Repository octo/widgets found.")},
        {R"({"login":"octocat"})", FakeResponse::json(200, R"({"has_issues":false})"),
         QStringLiteral("Authenticated as octocat. Repository octo/widgets found, but issues are "
                        "disabled.")},
        {R"({"login":"octocat"})", FakeResponse::json(404, R"({"message":"Not Found"})"),
         QStringLiteral("Authenticated as octocat. Repository octo/widgets was not found or is "
                        "not accessible with this token.")},
        {R"(["octocat"])", FakeResponse::text(200, "not json"),
         QStringLiteral("Authenticated as ?. Repository octo/widgets was not found or is not "
                        "accessible with this token.")},
    };
    const GitHubIssueTracker github = tracker();
    for (const auto &testCase : cases) {
        server.route("GET", "/user", FakeResponse::json(200, testCase.user));
        server.route("GET", "/repos/octo/widgets", testCase.repository);
        EXPECT_EQ(awaitTask(github.verify()), testCase.status);
    }

    server.route("GET", "/user", FakeResponse::json(401, R"({"message":"Bad credentials"})"));
    const std::optional<IssueTrackerError> error = failureOf<IssueTrackerError>(github.verify());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QStringLiteral("HTTP 401: Bad credentials"));
}

} // namespace
