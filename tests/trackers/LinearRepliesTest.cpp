#include "trackers/linear/LinearReplies.h"

#include "model/JsonCoding.h"

#include <QJsonDocument>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::LinearReplies;

namespace {

using Kind = TrackerError::Kind;

QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

// The decoder's failure, or nothing when the record decoded.
template<class Record> std::optional<QString> decodeFailure(const char *text)
{
    try {
        Record::fromJson(json(text));
        return std::nullopt;
    } catch (const json::DecodeError &error) {
        return error.description();
    }
}

TEST(LinearRepliesTest, RecordsDecodeOnlyWithTheirRequiredKeys)
{
    const struct
    {
        std::optional<QString> failure;
        const char *text;
    } verify[] = {
        {std::nullopt, R"({"viewer":{"id":"u1","name":"Ada"}})"},
        {std::nullopt, R"({"viewer":{"id":"u1","name":"Ada","email":null},"organization":null})"},
        {QStringLiteral("No value for key \"name\""), R"({"viewer":{"id":"u1"}})"},
        {QStringLiteral("No value for key \"name\""), R"({"viewer":{"id":"u1","name":null}})"},
        {QStringLiteral("No value for key \"id\""),
         R"({"viewer":{"id":"u1","name":"Ada"},"organization":{"name":"Acme"}})"},
        {QStringLiteral("Expected a string but found a number"),
         R"({"viewer":{"id":"u1","name":"Ada","displayName":7}})"},
        {QStringLiteral("No value for key \"viewer\""), R"({})"},
    };
    for (const auto &c : verify)
        EXPECT_EQ(decodeFailure<VerifyData>(c.text), c.failure) << c.text;

    const struct
    {
        bool decodes;
        const char *text;
    } metadata[] = {
        {true, R"({"team":{"labels":{"nodes":[{"id":"l","name":"Bug","color":null,
            "isGroup":false,"parent":{"id":"p"}}]},"states":{"nodes":[]}}})"},
        {false, R"({"team":{"labels":{"nodes":[{"id":"l","name":"Bug"}]},
            "states":{"nodes":[]}}})"},
        {false, R"({"team":{"labels":{"nodes":[]}}})"},
        {false, R"({"team":{"labels":{"nodes":[]},"states":{"nodes":[{"id":"s","name":"Todo",
            "type":"unstarted","position":"3"}]}}})"},
    };
    for (const auto &c : metadata)
        EXPECT_EQ(!decodeFailure<TeamMetadataData>(c.text), c.decodes) << c.text;
    const TeamMetadataData states = TeamMetadataData::fromJson(
        json(R"({"team":{"labels":{"nodes":[]},"states":{"nodes":[{"id":"s","name":"Todo",
            "type":"unstarted","position":3}]}}})"));
    EXPECT_EQ(states.states.first().position, 3.0);

    EXPECT_FALSE(decodeFailure<TeamsData>(
        R"({"teams":{"nodes":[],"pageInfo":{"hasNextPage":false,"endCursor":null}}})"));
    EXPECT_TRUE(decodeFailure<TeamsData>(R"({"teams":{"pageInfo":{"hasNextPage":false}}})"));
    EXPECT_TRUE(decodeFailure<TeamsData>(
        R"({"teams":{"nodes":[{"id":"t","name":"Web"}],"pageInfo":{"hasNextPage":false}}})"));
    EXPECT_FALSE(decodeFailure<IssueCreateData>(R"({"issueCreate":{"success":true}})"));
    EXPECT_TRUE(decodeFailure<IssueCreateData>(
        R"({"issueCreate":{"success":true,"issue":{"id":"i","identifier":"WEB-1"}}})"));
    EXPECT_FALSE(
        decodeFailure<FileUploadData>(R"({"fileUpload":{"success":false,"uploadFile":null}})"));
    EXPECT_TRUE(decodeFailure<FileUploadData>(
        R"({"fileUpload":{"success":true,"uploadFile":{"uploadUrl":"u","assetUrl":"a"}}})"));
    EXPECT_TRUE(decodeFailure<AttachmentCreateData>(R"({"attachmentCreate":{}})"));
}

TEST(LinearRepliesTest, ErrorsAndDataAreFoundInTheEnvelope)
{
    EXPECT_TRUE(errors(R"({"data":null})").isEmpty());
    EXPECT_TRUE(errors(R"({"errors":[],"data":{}})").isEmpty());
    EXPECT_TRUE(errors(R"({"errors":[{"extensions":{}}]})").isEmpty());
    EXPECT_TRUE(errors("<html>").isEmpty());
    const QList<GraphQLError> found = errors(
        R"({"errors":[{"message":"m","extensions":{"code":"c","userPresentableMessage":"u"}}]})");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().code, QStringLiteral("c"));
    EXPECT_EQ(found.first().userPresentableMessage, QStringLiteral("u"));

    EXPECT_EQ(data(R"({"data":null})"), std::nullopt);
    EXPECT_EQ(data(R"({})"), std::nullopt);
    EXPECT_EQ(data(R"({"data":{"a":1}})"), QJsonValue(QJsonObject{{"a", 1}}));
    EXPECT_THROW(data("not json"), json::DecodeError);
    EXPECT_THROW(data("[]"), json::DecodeError);
}

TEST(LinearRepliesTest, GraphQLErrorsMapToTrackerErrors)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const auto error = [](const QString &message, std::optional<QString> code = std::nullopt,
                          std::optional<QString> presentable = std::nullopt) {
        return GraphQLError{message, std::move(code), std::move(presentable)};
    };
    const struct
    {
        QList<GraphQLError> errors;
        int status;
        QList<std::pair<QByteArray, QByteArray>> headers;
        Kind kind;
        QString description;
    } cases[] = {
        {{error(QStringLiteral("Slow"), QStringLiteral("ratelimited"))},
         400,
         {},
         Kind::rateLimited,
         QStringLiteral("The tracker is rate-limiting requests. Try again in a minute.")},
        {{error(QStringLiteral("Slow"), QStringLiteral("RATELIMITED"))},
         200,
         {{"Retry-After", "12"}, {"X-RateLimit-Requests-Reset", "1700000030000"}},
         Kind::rateLimited,
         QStringLiteral("The tracker is rate-limiting requests. Try again in 12 seconds.")},
        {{error(QStringLiteral("Slow"), QStringLiteral("RATELIMITED"))},
         200,
         {{"X-RateLimit-Requests-Reset", "1700000030000"}},
         Kind::rateLimited,
         QStringLiteral("The tracker is rate-limiting requests. Try again in 30 seconds.")},
        {{error(QStringLiteral("Bad"), std::nullopt, QString())},
         200,
         {},
         Kind::validation,
         QStringLiteral("Bad")},
        {{error(QStringLiteral("raw"), QStringLiteral("INVALID_INPUT"),
                QStringLiteral("Pick a team")),
          error(QStringLiteral("Other"))},
         200,
         {},
         Kind::validation,
         QStringLiteral("Pick a team\nOther")},
        {{error(QStringLiteral("A"), QStringLiteral("FORBIDDEN")),
          error(QStringLiteral("B"), QStringLiteral("FORBIDDEN"))},
         200,
         {},
         Kind::forbidden,
         QStringLiteral("The token doesn't have permission for this. (A; B)")},
        {{error(QStringLiteral("No"))},
         403,
         {},
         Kind::forbidden,
         QStringLiteral("The token doesn't have permission for this. (No)")},
        {{error(QStringLiteral("Who"), QStringLiteral("authentication_error"))},
         200,
         {},
         Kind::unauthorized,
         {}},
        {{error(QStringLiteral("Who"))}, 401, {}, Kind::unauthorized, {}},
        {{error(QStringLiteral("Down"))},
         503,
         {},
         Kind::unexpected,
         QStringLiteral("The tracker answered HTTP 503: Down")},
    };
    for (const auto &c : cases) {
        HttpResponse response;
        response.statusCode = c.status;
        response.headers = c.headers;
        const TrackerError mapped = trackerError(c.errors, response, now);
        EXPECT_EQ(mapped.kind(), c.kind) << c.errors.first().message.toStdString();
        if (!c.description.isEmpty()) {
            EXPECT_EQ(mapped.description(), c.description);
        }
    }
}

TEST(LinearRepliesTest, TheQuotaResetIsReadAsAnInstant)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const struct
    {
        std::optional<QByteArray> header;
        std::optional<double> seconds;
    } cases[] = {
        {QByteArray("1700000002500"), 2.5},
        {QByteArray("1699999990000"), 0.0},
        {QByteArray("1.7000000025e12"), 2.5},
        {QByteArray(" 1700000002500"), std::nullopt},
        {QByteArray("1700000002500ms"), std::nullopt},
        {QByteArray(""), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        HttpResponse response;
        if (c.header)
            response.headers = {{"X-RateLimit-Requests-Reset", *c.header}};
        EXPECT_EQ(rateLimitReset(response, now), c.seconds)
            << c.header.value_or("none").toStdString();
    }
}

} // namespace
