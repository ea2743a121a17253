#include "trackers/gitlab/GitLabTracker.h"

#include "support/FakeHttpServer.h"
#include "trackers/model/TrackerError.h"

#include "support/TaskResult.h"

#include <QNetworkAccessManager>
#include <QTimeZone>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;
using tollix::test::awaitTask;
using tollix::test::failureOf;
using tollix::test::FakeHttpServer;
using tollix::test::FakeResponse;
using tollix::test::RecordedRequest;

namespace {

TEST(GitLabTrackerHost, NormalizesTypedAddresses)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("gitlab.example.com"), QStringLiteral("https://gitlab.example.com")},
        {QStringLiteral("  https://gitlab.example.com/ \n"),
         QStringLiteral("https://gitlab.example.com")},
        {QStringLiteral("https://gitlab.example.com/API/V4"),
         QStringLiteral("https://gitlab.example.com")},
        {QStringLiteral("https://gitlab.example.com/api/v4//"),
         QStringLiteral("https://gitlab.example.com")},
        {QStringLiteral("http://10.0.0.5:8080/Tools/GitLab/api/v4/"),
         QStringLiteral("http://10.0.0.5:8080/Tools/GitLab")},
        {QString(), QStringLiteral("https://gitlab.com")},
        {QStringLiteral(" \t"), QStringLiteral("https://gitlab.com")},
    };
    for (const auto &[typed, host] : cases)
        EXPECT_EQ(GitLabTracker::normalizedHost(typed).toString(), host) << typed.toStdString();

    for (const QString &typed : {QStringLiteral(" ftp://gitlab.example.com "),
                                 QStringLiteral("http://"), QStringLiteral("https://exa mple")}) {
        try {
            GitLabTracker::normalizedHost(typed);
            ADD_FAILURE() << "accepted " << typed.toStdString();
        } catch (const TrackerError &error) {
            EXPECT_EQ(error.kind(), TrackerError::Kind::notConfigured);
            EXPECT_EQ(error.description(),
                      QStringLiteral("“") + typed +
                          QStringLiteral("” isn't a GitLab address. Use something like "
                                         "https://gitlab.com."));
        }
    }
}

TEST(GitLabTrackerErrors, AnswersMapToTrackerErrors)
{
    using Kind = TrackerError::Kind;
    const struct
    {
        int status;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        Kind kind;
        QString description;
    } cases[] = {
        {403,
         R"({"message":"403 Forbidden"})",
         {},
         Kind::forbidden,
         QStringLiteral("The token doesn't have permission for this. (403 Forbidden)")},
        {422,
         R"({"message":{"title":["can't be blank"],"labels":"is invalid"}})",
         {},
         Kind::validation,
         QStringLiteral("labels is invalid\ntitle can't be blank")},
        {400,
         R"({"error":"invalid_request","error_description":"Bad scope"})",
         {},
         Kind::validation,
         QStringLiteral("invalid_request\nBad scope")},
        {409, "", {}, Kind::unexpected, QStringLiteral("The tracker answered HTTP 409.")},
        {500,
         "<html><body>We're sorry</body></html>",
         {},
         Kind::unexpected,
         QStringLiteral("The tracker answered HTTP 500: <html><body>We're sorry</body></html>")},
        {502,
         "Bad gateway",
         {},
         Kind::unexpected,
         QStringLiteral("The tracker answered HTTP 502: Bad gateway")},
        {401, R"({"message":"401 Unauthorized"})", {}, Kind::unauthorized, {}},
        {404,
         R"({"message":["404 Project Not Found","gone"]})",
         {},
         Kind::notFound,
         QStringLiteral("Not found — it may not exist, or this token can't see it. (404 Project "
                        "Not Found; gone)")},
        {413,
         "",
         {},
         Kind::attachmentTooLarge,
         QStringLiteral("The attachment is larger than the tracker accepts.")},
        {429,
         "",
         {{"Retry-After", "30"}},
         Kind::rateLimited,
         QStringLiteral("The tracker is rate-limiting requests. Try again in 30 seconds.")},
    };
    for (const auto &testCase : cases) {
        HttpResponse response;
        response.statusCode = testCase.status;
        response.headers = testCase.headers;
        try {
            GitLabTracker::validate(testCase.body, response, std::nullopt, std::nullopt);
            ADD_FAILURE() << "status " << testCase.status << " passed";
        } catch (const TrackerError &error) {
            EXPECT_EQ(error.kind(), testCase.kind) << testCase.status;
            if (!testCase.description.isEmpty()) {
                EXPECT_EQ(error.description(), testCase.description);
            }
        }
    }
    HttpResponse ok;
    ok.statusCode = 204;
    EXPECT_NO_THROW(GitLabTracker::validate("", ok, std::nullopt, std::nullopt));
}

TEST(GitLabTrackerErrors, UploadAnswersThatSayTooLargeNameTheFile)
{
    const struct
    {
        int status;
        QByteArray body;
    } cases[] = {
        {413, "<html>Request Entity Too Large</html>"},
        {400, R"({"message":"File is too big (120MB). Max filesize: 100MB."})"},
        {422, R"({"error":"Attachment too large"})"},
    };
    for (const auto &testCase : cases) {
        HttpResponse response;
        response.statusCode = testCase.status;
        try {
            GitLabTracker::validate(testCase.body, response, QStringLiteral("clip.mp4"), 1000);
            ADD_FAILURE() << "status " << testCase.status << " passed";
        } catch (const TrackerError &error) {
            EXPECT_EQ(error.kind(), TrackerError::Kind::attachmentTooLarge);
            EXPECT_EQ(error.text(), QStringLiteral("clip.mp4"));
            EXPECT_EQ(error.limitBytes(), 1000);
        }
    }
}

TEST(GitLabTrackerErrors, PlainTextBodiesAreCutToThreeHundredCharacters)
{
    const QString long_ = QString(400, u'é');
    EXPECT_EQ(GitLabTracker::errorMessages(("  " + long_ + "\n").toUtf8()),
              QStringList{QString(300, u'é')});
    EXPECT_TRUE(GitLabTracker::errorMessages("  \n").isEmpty());
    EXPECT_TRUE(GitLabTracker::errorMessages(R"({"message":42})").isEmpty());
}

class GitLabTrackerTest : public ::testing::Test
{
protected:
    GitLabTracker client(bool isOAuthToken = false, const QString &path = {}) const
    {
        QUrl host = server.baseUrl();
        host.setPath(path);
        return GitLabTracker(QStringLiteral("GitLab"), host, QStringLiteral("glpat-secret"),
                             isOAuthToken, TrackerHTTP(&session));
    }

    void answerUser(const QByteArray &json = R"({"id":17,"username":"ada","name":"",
        "email":"ada@example.com","public_email":"public@example.com"})")
    {
        server.route("GET", "/api/v4/user", FakeResponse::json(200, json));
    }

    FakeHttpServer server;
    mutable QNetworkAccessManager session;
};

TEST_F(GitLabTrackerTest, VerifiesAPersonalAccessToken)
{
    server.route("GET", "/api/v4/personal_access_tokens/self",
                 FakeResponse::json(200, R"({"active":true,"revoked":false,
                     "scopes":["read_user","api"],"expires_at":"2026-02-01"})"));
    answerUser();
    const GitLabTracker gitlab = client();
    const TrackerAccount account = awaitTask(gitlab.verifyAccount());
    EXPECT_EQ(account.id, QStringLiteral("17"));
    EXPECT_EQ(account.name, QStringLiteral("ada"));
    EXPECT_EQ(account.email, QStringLiteral("ada@example.com"));
    EXPECT_EQ(account.workspace, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(account.tokenExpiresAt, QDateTime(QDate(2026, 2, 1), QTime(0, 0), QTimeZone::utc()));

    ASSERT_EQ(server.requestCount(), 2);
    for (const RecordedRequest &request : server.requests()) {
        EXPECT_EQ(request.header("private-token"), QByteArray("glpat-secret"));
        EXPECT_FALSE(request.hasHeader("authorization"));
        EXPECT_EQ(request.header("accept"), QByteArray("application/json"));
        EXPECT_EQ(request.header("user-agent"), QByteArray("Tollix"));
    }
}

TEST_F(GitLabTrackerTest, ServersWithoutTheTokenEndpointStillVerify)
{
    const GitLabTracker gitlab = client(false, QStringLiteral("/gitlab"));
    server.route("GET", "/gitlab/api/v4/user", FakeResponse::json(200, R"({"id":18,"username":"ada",
                     "public_email":"public@example.com"})"));
    const TrackerAccount account = awaitTask(gitlab.verifyAccount());
    EXPECT_EQ(account.id, QStringLiteral("18"));
    EXPECT_EQ(account.email, QStringLiteral("public@example.com"));
    EXPECT_EQ(account.tokenExpiresAt, std::nullopt);
    EXPECT_EQ(server.requests().first().path(),
              QStringLiteral("/gitlab/api/v4/personal_access_tokens/self"));
}

TEST_F(GitLabTrackerTest, OAuthTokensSkipTheTokenCheck)
{
    answerUser();
    const GitLabTracker gitlab = client(true);
    awaitTask(gitlab.verifyAccount());
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().first().header("authorization"), QByteArray("Bearer glpat-secret"));
    EXPECT_FALSE(server.requests().first().hasHeader("private-token"));
}

TEST_F(GitLabTrackerTest, TokensThatCannotFileIssuesAreRefused)
{
    using Kind = TrackerError::Kind;
    const struct
    {
        QByteArray token;
        Kind kind;
        QString description;
    } cases[] = {
        {R"({"active":true,"scopes":["read_api","read_user"]})", Kind::forbidden,
         QStringLiteral("The token doesn't have permission for this. (the token needs the api "
                        "scope to create issues; it has read_api, read_user)")},
        {R"({"active":true})", Kind::forbidden,
         QStringLiteral("The token doesn't have permission for this. (the token needs the api "
                        "scope to create issues; it has none)")},
        {R"({"revoked":true,"scopes":["api"]})", Kind::unauthorized, {}},
        {R"({"active":false,"scopes":["api"]})", Kind::unauthorized, {}},
    };
    answerUser();
    const GitLabTracker gitlab = client();
    for (const auto &testCase : cases) {
        server.route("GET", "/api/v4/personal_access_tokens/self",
                     FakeResponse::json(200, testCase.token));
        const std::optional<TrackerError> error = failureOf<TrackerError>(gitlab.verifyAccount());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), testCase.kind);
        if (!testCase.description.isEmpty()) {
            EXPECT_EQ(error->description(), testCase.description);
        }
    }

    server.route("GET", "/api/v4/personal_access_tokens/self",
                 FakeResponse::json(401, R"({"message":"401 Unauthorized"})"));
    EXPECT_EQ(failureOf<TrackerError>(gitlab.verifyAccount())->kind(), Kind::unauthorized);

    server.route("GET", "/api/v4/personal_access_tokens/self",
                 FakeResponse::json(200, R"({"scopes":["api"]})"));
    answerUser(R"({"id":"17"})");
    const std::optional<TrackerError> noID = failureOf<TrackerError>(gitlab.verifyAccount());
    ASSERT_TRUE(noID);
    EXPECT_EQ(noID->description(), QStringLiteral("Unexpected response from the tracker: GitLab "
                                                  "didn't say who the token belongs to"));
}

TEST_F(GitLabTrackerTest, ListsProjectsAcrossPages)
{
    server.route("GET", "/api/v4/projects", [](const RecordedRequest &request) {
        const QString page = request.query().queryItemValue(QStringLiteral("page"));
        if (page == QLatin1String("1"))
            return FakeResponse::json(200, R"([
                {"id":1,"path_with_namespace":"group/sub/app","name_with_namespace":"Group / Sub / App",
                 "name":"App","web_url":"https://gitlab.example.com/group/sub/app"},
                {"path_with_namespace":"no/id"},
                {"id":2,"name":"Bare"}])")
                .withHeader("X-Next-Page", "2");
        return FakeResponse::json(200, R"([{"id":3,"path_with_namespace":"solo/tool"}])")
            .withHeader("x-next-page", " ");
    });
    const GitLabTracker gitlab = client();
    const QList<TrackerContainer> projects = awaitTask(gitlab.allContainers(QString(), 20));
    ASSERT_EQ(projects.size(), 3);
    EXPECT_EQ(projects.at(0),
              (TrackerContainer{QStringLiteral("1"), QStringLiteral("group/sub/app"),
                                QStringLiteral("Group / Sub / App"),
                                QUrl(QStringLiteral("https://gitlab.example.com/group/sub/app"))}));
    EXPECT_EQ(projects.at(1), (TrackerContainer{QStringLiteral("2"), QStringLiteral("2"),
                                                QStringLiteral("Bare"), std::nullopt}));
    EXPECT_EQ(projects.at(2), (TrackerContainer{QStringLiteral("3"), QStringLiteral("solo/tool"),
                                                QStringLiteral("solo/tool"), std::nullopt}));

    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.requests().at(0).target,
              QByteArray("/api/v4/projects?membership=true&min_access_level=10&simple=true"
                         "&archived=false&with_issues_enabled=true&order_by=last_activity_at"
                         "&per_page=50&page=1"));
    EXPECT_EQ(server.requests().at(1).query().queryItemValue(QStringLiteral("page")),
              QStringLiteral("2"));
}

TEST_F(GitLabTrackerTest, SearchTextIsTrimmedAndEncoded)
{
    server.route("GET", "/api/v4/projects", FakeResponse::json(200, "[]"));
    const GitLabTracker gitlab = client();
    const ContainerPage page =
        awaitTask(gitlab.listContainers(QStringLiteral("  web app&x "), std::nullopt));
    EXPECT_TRUE(page.containers.isEmpty());
    EXPECT_EQ(page.nextCursor, std::nullopt);
    EXPECT_TRUE(server.requests().first().target.contains("&search=web%20app%26x&order_by="));

    awaitTask(gitlab.listContainers(QStringLiteral(" \t "), QStringLiteral("4")));
    EXPECT_FALSE(server.requests().at(1).target.contains("search"));
    EXPECT_TRUE(server.requests().at(1).target.endsWith("&page=4"));

    server.route("GET", "/api/v4/projects", FakeResponse::json(200, R"([{"id":1},2])"));
    const std::optional<TrackerError> error =
        failureOf<TrackerError>(gitlab.listContainers(QString(), std::nullopt));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(),
              QStringLiteral("Unexpected response from the tracker: GitLab's project list "
                             "wasn't a list"));
}

TEST_F(GitLabTrackerTest, IssueTypesAreTheFixedTypesThenTenPagesOfLabels)
{
    server.routePrefix("GET", "/api/v4/projects/group%2Fapp/labels", FakeResponse::json(404, "{}"));
    server.route("GET", "/api/v4/projects/group%2Fapp/labels", [](const RecordedRequest &request) {
        const int page = request.query().queryItemValue(QStringLiteral("page")).toInt();
        const QByteArray body = page == 3
                                    ? QByteArray(R"({"unexpected":true})")
                                    : QByteArray(R"([{"name":"label )") + QByteArray::number(page) +
                                          R"(","color":"#FF0000"},{"color":"#00FF00"}])";
        return FakeResponse::json(200, body).withHeader("X-Next-Page",
                                                        QByteArray::number(page + 1));
    });
    const GitLabTracker gitlab = client();
    const TrackerContainer project{QStringLiteral("group/app"), QStringLiteral("group/app"),
                                   QStringLiteral("App"), std::nullopt};
    const QList<TrackerIssueType> types = awaitTask(gitlab.issueTypes(project));
    EXPECT_EQ(server.requestCount(), 10);
    ASSERT_EQ(types.size(), 2 + 9);
    EXPECT_EQ(types.at(0),
              (TrackerIssueType{QStringLiteral("issue"), QStringLiteral("Issue"),
                                TrackerIssueType::Kind::issueType, std::nullopt, std::nullopt}));
    EXPECT_EQ(types.at(1).id, QStringLiteral("incident"));
    EXPECT_EQ(types.at(1).name, QStringLiteral("Incident"));
    EXPECT_EQ(types.at(2), (TrackerIssueType{QStringLiteral("label 1"), QStringLiteral("label 1"),
                                             TrackerIssueType::Kind::label, std::nullopt,
                                             QStringLiteral("#FF0000")}));
    EXPECT_EQ(types.last().name, QStringLiteral("label 10"));
    EXPECT_EQ(server.requests().first().target,
              QByteArray("/api/v4/projects/group%2Fapp/labels?include_ancestor_groups=true"
                         "&per_page=100&page=1"));
}

TEST_F(GitLabTrackerTest, ProjectIDsStayOneSegment)
{
    const GitLabTracker gitlab = client();
    for (const QString &id : {QStringLiteral(".."), QStringLiteral(".")}) {
        const std::optional<TrackerError> error = failureOf<TrackerError>(
            gitlab.issueTypes(TrackerContainer{id, QString(), QString(), std::nullopt}));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), TrackerError::Kind::notFound);
    }
    server.routePrefix("GET", "/", FakeResponse::json(200, "[]"));
    awaitTask(gitlab.issueTypes(
        TrackerContainer{QStringLiteral("../users?x=1#y"), QString(), QString(), std::nullopt}));
    EXPECT_EQ(server.requests().first().path(),
              QStringLiteral("/api/v4/projects/..%2Fusers%3Fx%3D1%23y/labels"));
}

} // namespace
