#include "trackers/oauth/OAuthProvider.h"

#include "support/FakeHttpServer.h"
#include "trackers/model/TrackerError.h"

#include "support/TaskResult.h"
#include "trackers/TrackersTestPrinting.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTimeZone>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace tollix;
using tollix::test::awaitTask;
using tollix::test::failureOf;
using tollix::test::FakeHttpServer;
using tollix::test::FakeResponse;

namespace {

const QString redirect = QStringLiteral("http://127.0.0.1:4711/oauth/linear");

QList<std::pair<QString, QString>> itemsOf(const QUrl &url)
{
    return QUrlQuery(url).queryItems(QUrl::FullyDecoded);
}

QStringList namesOf(const QUrl &url)
{
    QStringList names;
    for (const auto &item : itemsOf(url))
        names.append(item.first);
    return names;
}

TEST(OAuthProvider, AuthorizationPagesCarryTheProvidersItems)
{
    const QUrl linear = OAuthProvider::linear(QStringLiteral("lin-id"))
                            .authorizationURL(redirect, QStringLiteral("S"), QStringLiteral("C"));
    EXPECT_EQ(linear.toString(QUrl::RemoveQuery),
              QStringLiteral("https://linear.app/oauth/authorize"));
    EXPECT_EQ(namesOf(linear), (QStringList{"client_id", "redirect_uri", "response_type", "scope",
                                            "state", "code_challenge", "code_challenge_method"}));
    EXPECT_EQ(QUrlQuery(linear).queryItemValue(u"scope"_qs), QStringLiteral("read,write"));
    EXPECT_EQ(QUrlQuery(linear).queryItemValue(u"code_challenge_method"_qs),
              QStringLiteral("S256"));
    EXPECT_TRUE(linear.query(QUrl::FullyEncoded)
                    .contains(u"redirect_uri=http://127.0.0.1:4711/oauth/linear"));

    const QUrl jira = OAuthProvider::jira(QStringLiteral("j"), QStringLiteral("secret"))
                          .authorizationURL(redirect, QStringLiteral("S"), QStringLiteral("C"));
    EXPECT_EQ(namesOf(jira), (QStringList{"client_id", "redirect_uri", "response_type", "scope",
                                          "state", "audience", "prompt"}));
    EXPECT_TRUE(
        jira.query(QUrl::FullyEncoded)
            .contains(u"scope=read:jira-work%20write:jira-work%20read:jira-user%20offline_access"));
    EXPECT_EQ(itemsOf(jira).last(),
              std::make_pair(QStringLiteral("prompt"), QStringLiteral("consent")));
    EXPECT_FALSE(jira.toString().contains(u"secret"));
}

TEST(OAuthProvider, PkceAndFormEncodingFollowTheirStandards)
{
    // RFC 7636, appendix B.
    EXPECT_EQ(pkceChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    EXPECT_EQ(
        formURLEncoded({{QStringLiteral("redirect_uri"), QStringLiteral("tollix://oauth/x")},
                        {QStringLiteral("code"), QStringLiteral("a b+c~")},
                        {QStringLiteral("client_id"), QStringLiteral("é")}}),
        QStringLiteral("client_id=%C3%A9&code=a%20b%2Bc~&redirect_uri=tollix%3A%2F%2Foauth%2Fx"));
    const QString random = randomURLSafeString(64);
    EXPECT_EQ(random.size(), 64);
    EXPECT_FALSE(random.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]"))));
    EXPECT_NE(random, randomURLSafeString(64));
}

TEST(OAuthProvider, CallbacksAreCheckedForRedirectStateAndCode)
{
    using Kind = OAuthCallbackResult::Kind;
    const struct
    {
        const char *url;
        OAuthCallbackResult expected;
    } cases[] = {
        {"http://127.0.0.1:4711/oauth/linear?code=abc&state=S", {Kind::code, "abc"}},
        {"http://127.0.0.1:4711/oauth/linear?state=S&code=abc#frag", {Kind::code, "abc"}},
        {"http://127.0.0.1:4711/oauth/linear?state=S&error=access_denied",
         {Kind::error, "access_denied"}},
        {"http://127.0.0.1:4711/oauth/"
         "linear?state=S&error=access_denied&error_description=No%20way",
         {Kind::error, "No way"}},
        {"http://127.0.0.1:4711/oauth/linear?error=access_denied", {}},
        {"http://127.0.0.1:4711/oauth/linear?code=abc&state=T", {}},
        {"http://127.0.0.1:4711/oauth/linear?code=abc", {}},
        {"http://127.0.0.1:4711/oauth/linear?code=&state=S", {}},
        {"http://127.0.0.1:4711/oauth/gitlab?code=abc&state=S", {}},
        {"http://127.0.0.1:4712/oauth/linear?code=abc&state=S", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parseOAuthCallback(QUrl(QString::fromUtf8(c.url)), redirect, QStringLiteral("S")),
                  c.expected)
            << c.url;
    }
}

class OAuthGrantAnswer : public ::testing::Test
{
protected:
    OAuthProvider provider() const
    {
        OAuthEndpoints endpoints;
        endpoints.linearAPI = server.baseUrl();
        endpoints.atlassianAuth = server.baseUrl();
        return OAuthProvider::linear(QStringLiteral("lin-id"), endpoints);
    }

    QCoro::Task<OAuthGrant> ask(std::optional<OAuthGrant> previous)
    {
        const OAuthProvider linear = provider();
        return linear.requestGrant(linear.tokenRequest({{QStringLiteral("grant_type"),
                                                         QStringLiteral("authorization_code")}}),
                                   TrackerHTTP(&session), std::move(previous), now);
    }

    FakeHttpServer server;
    QNetworkAccessManager session;
    const QDateTime now{QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone::utc()};
};

TEST_F(OAuthGrantAnswer, SuccessfulAnswersBecomeGrants)
{
    const std::optional<OAuthGrant> previous =
        OAuthGrant{QStringLiteral("old"), QStringLiteral("old-refresh"), std::nullopt};
    const struct
    {
        const char *body;
        std::optional<OAuthGrant> previous;
        OAuthGrant expected;
    } cases[] = {
        {R"({"access_token":"a","expires_in":"3600","refresh_token":"r"})",
         std::nullopt,
         {"a", QStringLiteral("r"), now.addSecs(3600)}},
        {R"({"access_token":"a","expires_in":1.5})",
         std::nullopt,
         {"a", std::nullopt, now.addMSecs(1500)}},
        {R"({"access_token":"a","expires_in":" 60"})",
         std::nullopt,
         {"a", std::nullopt, std::nullopt}},
        {R"({"access_token":"a"})", std::nullopt, {"a", std::nullopt, std::nullopt}},
        {R"({"access_token":"a"})", previous, {"a", QStringLiteral("old-refresh"), std::nullopt}},
        {R"({"access_token":"a","refresh_token":"new"})",
         previous,
         {"a", QStringLiteral("new"), std::nullopt}},
    };
    for (const auto &c : cases) {
        server.route("POST", QStringLiteral("/oauth/token"), FakeResponse::json(200, c.body));
        EXPECT_EQ(awaitTask(ask(c.previous)), c.expected) << c.body;
    }
    const auto request = server.requests().constLast();
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.header("user-agent"), "Tollix");
    EXPECT_EQ(request.body, "client_id=lin-id&grant_type=authorization_code");
}

TEST_F(OAuthGrantAnswer, ALifetimeIsHeldBetweenNoneAndTwentyYears)
{
    const QDateTime longest = now.addDays(7305);
    const struct
    {
        const char *lifetime;
        std::optional<QDateTime> expiresAt;
    } cases[] = {
        {"86400", now.addDays(1)},
        {"631152000", longest},
        {"631152001", longest},
        {"9.3e15", longest},
        {"1e300", longest},
        {R"("1e300")", longest},
        {"-1", now},
        {"-1e300", now},
        {R"("-3600")", now},
    };
    for (const auto &c : cases) {
        server.route("POST", QStringLiteral("/oauth/token"),
                     FakeResponse::json(200, QByteArray(R"({"access_token":"a","expires_in":)") +
                                                 c.lifetime + '}'));
        EXPECT_EQ(awaitTask(ask(std::nullopt)).expiresAt, c.expiresAt) << c.lifetime;
    }
}

TEST_F(OAuthGrantAnswer, RefusalsNameTheProviderAndTheDetail)
{
    const std::optional<OAuthGrant> previous =
        OAuthGrant{QStringLiteral("old"), QStringLiteral("r"), std::nullopt};
    const struct
    {
        FakeResponse answer;
        std::optional<OAuthGrant> previous;
        const char *message;
    } cases[] = {
        {FakeResponse::json(200, R"({"access_token":""})"), std::nullopt,
         "Linear didn't finish signing in: HTTP 200"},
        {FakeResponse::json(400, R"({"error":"invalid_grant"})"), std::nullopt,
         "Linear didn't finish signing in: invalid_grant"},
        {FakeResponse::json(400, R"({"error":"invalid_grant","error_description":"Code used"})"),
         std::nullopt, "Linear didn't finish signing in: Code used"},
        {FakeResponse::text(401, "<html>nope</html>"), std::nullopt,
         "Linear didn't finish signing in: HTTP 401"},
        {FakeResponse::json(400, R"({"error":"invalid_grant"})"), previous,
         "Linear ended Tollix's sign-in (invalid_grant). Sign in to Linear again in the "
         "project's settings."},
    };
    for (const auto &c : cases) {
        server.route("POST", QStringLiteral("/oauth/token"), c.answer);
        const std::optional<TrackerError> error = failureOf<TrackerError>(ask(c.previous));
        ASSERT_TRUE(error) << c.message;
        EXPECT_EQ(error->kind(), TrackerError::Kind::notConfigured);
        EXPECT_EQ(error->description(), QString::fromUtf8(c.message));
    }
}

TEST(OAuthProvider, JiraTokenRequestsAreSortedJsonWithTheConfiguredSecret)
{
    const HttpRequest request =
        OAuthProvider::jira(QStringLiteral("j-id"), QStringLiteral("j-secret"))
            .tokenRequest({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                           {QStringLiteral("refresh_token"), QStringLiteral("r")}});
    EXPECT_EQ(request.url, QUrl(QStringLiteral("https://auth.atlassian.com/oauth/token")));
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(
        request.body,
        R"({"client_id":"j-id","client_secret":"j-secret","grant_type":"refresh_token","refresh_token":"r"})");
}

} // namespace
