#include "trackers/linear/LinearTracker.h"

#include "support/FakeHttpServer.h"
#include "support/LinearFake.h"
#include "trackers/model/TrackerError.h"

#include "support/TaskResult.h"

#include <QJsonArray>
#include <QNetworkAccessManager>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;
using tollix::test::awaitTask;
using tollix::test::failureOf;
using tollix::test::FakeHttpServer;
using tollix::test::FakeResponse;
using tollix::test::LinearFake;
using tollix::test::RecordedRequest;

namespace {

using Kind = TrackerError::Kind;

class LinearTrackerTest : public ::testing::Test
{
protected:
    LinearTracker linear(bool isOAuthToken = false) const
    {
        return LinearTracker(QStringLiteral("Linear"), QStringLiteral("lin_api_key"), isOAuthToken,
                             fake.endpoint(), TrackerHTTP(&session));
    }

    mutable FakeHttpServer server;
    mutable LinearFake fake{server};
    mutable QNetworkAccessManager session;
};

TEST_F(LinearTrackerTest, VerifiesTheAccountWithTheKeyOrToken)
{
    fake.answer(QStringLiteral("viewer"), FakeResponse::json(200, R"({"data":{
        "viewer":{"id":"u1","name":"ada","email":"ada@example.com","displayName":""},
        "organization":{"id":"o1","name":"Acme","urlKey":"acme"}}})"));
    EXPECT_EQ(
        awaitTask(linear().verifyAccount()),
        (TrackerAccount{QStringLiteral("u1"), QStringLiteral("ada"),
                        QStringLiteral("ada@example.com"), QStringLiteral("Acme"), std::nullopt}));
    fake.answer(QStringLiteral("viewer"), FakeResponse::json(200, R"({"data":{
        "viewer":{"id":"u1","name":"ada","displayName":"Ada L."},"organization":null}})"));
    EXPECT_EQ(awaitTask(linear(true).verifyAccount()),
              (TrackerAccount{QStringLiteral("u1"), QStringLiteral("Ada L."), std::nullopt,
                              std::nullopt, std::nullopt}));

    const QList<RecordedRequest> sent = fake.documents();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).header("authorization"), QByteArray("lin_api_key"));
    EXPECT_EQ(sent.at(1).header("authorization"), QByteArray("Bearer lin_api_key"));
    for (const RecordedRequest &request : sent) {
        EXPECT_EQ(request.method, QByteArray("POST"));
        EXPECT_EQ(request.header("content-type"), QByteArray("application/json"));
        EXPECT_EQ(request.header("user-agent"), QByteArray("Tollix"));
        // A document without variables goes alone.
        EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
                  (QJsonObject{{QStringLiteral("query"),
                                QStringLiteral("query { viewer { id name email displayName } "
                                               "organization { id name urlKey } }")}}));
    }
}

TEST_F(LinearTrackerTest, RepliesMapToTrackerErrors)
{
    const struct
    {
        FakeResponse reply;
        Kind kind;
        QString description;
    } cases[] = {
        {FakeResponse::json(200, R"({"errors":[{"message":"Bad filter"}],
             "data":{"viewer":{"id":"u1","name":"ada"}}})"),
         Kind::validation, QStringLiteral("Bad filter")},
        {FakeResponse::json(400, R"({"errors":[{"message":"No",
             "extensions":{"code":"AUTHENTICATION_ERROR"}}]})"),
         Kind::unauthorized,
         {}},
        {FakeResponse::text(400, "Bad request"), Kind::unexpected,
         QStringLiteral("The tracker answered HTTP 400: Bad request")},
        {FakeResponse::text(500, "<html>oops</html>"), Kind::unexpected,
         QStringLiteral("The tracker answered HTTP 500: <html>oops</html>")},
        {FakeResponse::text(401), Kind::unauthorized, {}},
        {FakeResponse::text(403), Kind::forbidden,
         QStringLiteral("The token doesn't have permission for this.")},
        {FakeResponse::text(404), Kind::notFound,
         QStringLiteral("Not found — it may not exist, or this token can't see it.")},
        {FakeResponse::text(429).withHeader("Retry-After", "7"), Kind::rateLimited,
         QStringLiteral("The tracker is rate-limiting requests. Try again in 7 seconds.")},
        {FakeResponse::json(200, R"({"data":null})"), Kind::invalidResponse,
         QStringLiteral("Unexpected response from the tracker: Linear returned no data")},
        {FakeResponse::text(200, "fine"), Kind::invalidResponse,
         QStringLiteral("Unexpected response from the tracker: Linear's reply didn't have the "
                        "expected shape (The data couldn't be read because it isn't in the "
                        "correct format: illegal value)")},
        {FakeResponse::json(200, R"({"data":{"viewer":{"id":"u1"}}})"), Kind::invalidResponse,
         QStringLiteral("Unexpected response from the tracker: Linear's reply didn't have the "
                        "expected shape (No value for key \"name\")")},
    };
    for (const auto &c : cases) {
        fake.answer(QStringLiteral("viewer"), c.reply);
        const auto error = failureOf<TrackerError>(linear().verifyAccount());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind) << error->description().toStdString();
        if (!c.description.isEmpty()) {
            EXPECT_EQ(error->description(), c.description);
        }
    }
}

TEST_F(LinearTrackerTest, TeamsComeAPageAtATime)
{
    const QString document =
        QStringLiteral("query($first: Int!, $after: String, $filter: TeamFilter) {\n"
                       "  teams(first: $first, after: $after, filter: $filter) {\n"
                       "    nodes { id key name }\n"
                       "    pageInfo { hasNextPage endCursor }\n"
                       "  }\n"
                       "}");
    const struct
    {
        QString search;
        std::optional<QString> cursor;
        QByteArray pageInfo;
        QJsonObject variables;
        std::optional<QString> next;
    } cases[] = {
        {QStringLiteral(" \t"), std::nullopt, R"({"hasNextPage":true,"endCursor":"c2"})",
         QJsonObject{{"first", 50}}, QStringLiteral("c2")},
        {QStringLiteral(" web app "), QStringLiteral("c2"),
         R"({"hasNextPage":false,"endCursor":"c3"})",
         QJsonObject{
             {"first", 50},
             {"after", "c2"},
             {"filter", QJsonObject{{"name", QJsonObject{{"containsIgnoreCase", "web app"}}}}}},
         std::nullopt},
        {QString(), std::nullopt, R"({"hasNextPage":false,"endCursor":null})",
         QJsonObject{{"first", 50}}, std::nullopt},
    };
    for (const auto &c : cases) {
        fake.answer(QStringLiteral("teams("), FakeResponse::json(200, R"({"data":{"teams":{"nodes":[
                        {"id":"t1","key":"WEB","name":"Web"},{"id":"t2","key":"OPS","name":"Ops"}],
                        "pageInfo":)" + c.pageInfo + "}}}"));
        const ContainerPage page = awaitTask(linear().listContainers(c.search, c.cursor));
        EXPECT_EQ(
            page.containers,
            (QList<TrackerContainer>{
                {QStringLiteral("t1"), QStringLiteral("WEB"), QStringLiteral("Web"), std::nullopt},
                {QStringLiteral("t2"), QStringLiteral("OPS"), QStringLiteral("Ops"), std::nullopt},
            }));
        EXPECT_EQ(page.nextCursor, c.next);
        const RecordedRequest sent = fake.documents().last();
        EXPECT_EQ(LinearFake::query(sent), document);
        EXPECT_EQ(LinearFake::variables(sent), c.variables);
    }
}

TEST_F(LinearTrackerTest, IssueAttributesAreLabelsPrioritiesAndStates)
{
    fake.answer(QStringLiteral("team("), FakeResponse::json(200, R"({"data":{"team":{
        "labels":{"nodes":[
            {"id":"l1","name":"Bug","color":"#eb5757","isGroup":false,"parent":null},
            {"id":"g1","name":"Area","color":null,"isGroup":true},
            {"id":"l2","name":"UI","isGroup":false,"parent":{"id":"g1"}}]},
        "states":{"nodes":[
            {"id":"s3","name":"Done","type":"completed","position":3},
            {"id":"s1","name":"Todo","type":"unstarted","position":1.5},
            {"id":"s2","name":"Backlog","type":"backlog","position":1.5},
            {"id":"s0","name":"Triage","type":"triage","position":-1}]}}}})"));
    using K = TrackerIssueType::Kind;
    const auto type = [](const char *id, const char *name, K kind,
                         std::optional<QString> color = std::nullopt) {
        return TrackerIssueType{QString::fromUtf8(id), QString::fromUtf8(name), kind, std::nullopt,
                                std::move(color)};
    };
    const QList<TrackerIssueType> priorities{
        type("0", "No priority", K::priority), type("1", "Urgent", K::priority),
        type("2", "High", K::priority),        type("3", "Medium", K::priority),
        type("4", "Low", K::priority),
    };
    const TrackerContainer team{QStringLiteral("t1"), QStringLiteral("WEB"), QStringLiteral("Web"),
                                std::nullopt};
    const QList<TrackerIssueType> expected =
        QList<TrackerIssueType>{type("l1", "Bug", K::label, QStringLiteral("#eb5757")),
                                type("l2", "UI", K::label)} +
        priorities +
        QList<TrackerIssueType>{type("s0", "Triage", K::state), type("s1", "Todo", K::state),
                                type("s2", "Backlog", K::state), type("s3", "Done", K::state)};
    EXPECT_EQ(awaitTask(linear().issueTypes(team)), expected);
    const RecordedRequest sent = fake.documents().last();
    EXPECT_EQ(
        LinearFake::query(sent),
        QStringLiteral("query($teamId: String!) {\n"
                       "  team(id: $teamId) {\n"
                       "    labels(first: 100) { nodes { id name color isGroup parent { id } } }\n"
                       "    states(first: 50) { nodes { id name type position } }\n"
                       "  }\n"
                       "}"));
    EXPECT_EQ(LinearFake::variables(sent), (QJsonObject{{"teamId", "t1"}}));

    fake.answer(QStringLiteral("team("),
                FakeResponse::json(200, R"({"data":{"team":{"labels":{"nodes":[]},
                    "states":{"nodes":[]}}}})"));
    EXPECT_EQ(awaitTask(linear().issueTypes(team)), priorities);
}

} // namespace
