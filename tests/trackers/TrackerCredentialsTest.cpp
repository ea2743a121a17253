#include "trackers/credentials/TrackerCredentials.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

QJsonObject objectOf(const QByteArray &data)
{
    return QJsonDocument::fromJson(data).object();
}

QStringList keysOf(const QByteArray &data)
{
    QStringList keys = objectOf(data).keys();
    keys.sort();
    return keys;
}

const OAuthGrant subSecondGrant{
    QStringLiteral("access-1"), QStringLiteral("refresh-1"),
    QDateTime(QDate(2026, 12, 13), QTime(15, 30, 12, 345), QTimeZone::utc())};

TEST(TrackerCredentials, RecordsSurviveTheirStoredForm)
{
    const LinearCredentials linear[] = {
        {QStringLiteral("lin_api_key"), std::nullopt},
        {QString(), subSecondGrant},
        {QStringLiteral("key"),
         OAuthGrant{QStringLiteral("only-access"), std::nullopt, std::nullopt}},
    };
    for (const LinearCredentials &record : linear)
        EXPECT_EQ(decodeCredentials<LinearCredentials>(encodeCredentials(record)), record);

    const GitLabCredentials gitLab[] = {
        {QStringLiteral("gitlab.example.com"), QStringLiteral("glpat-1"), std::nullopt},
        {GitLabCredentials::defaultHost(), QString(), subSecondGrant},
    };
    for (const GitLabCredentials &record : gitLab)
        EXPECT_EQ(decodeCredentials<GitLabCredentials>(encodeCredentials(record)), record);

    const JiraCredentials jira[] = {
        {QStringLiteral("acme.atlassian.net"), JiraCredentials::Deployment::cloud,
         QStringLiteral("me@example.com"), QStringLiteral("api-token"), std::nullopt, std::nullopt},
        {QStringLiteral("https://jira.example.com"), JiraCredentials::Deployment::dataCenter,
         std::nullopt, QStringLiteral("pat"), std::nullopt, std::nullopt},
        {QStringLiteral("acme.atlassian.net"), JiraCredentials::Deployment::cloud, std::nullopt,
         QString(), subSecondGrant, QStringLiteral("cloud-1")},
    };
    for (const JiraCredentials &record : jira)
        EXPECT_EQ(decodeCredentials<JiraCredentials>(encodeCredentials(record)), record);
}

TEST(TrackerCredentials, WritesOnlyPresentFieldsWithExpiryAsReferenceSeconds)
{
    EXPECT_EQ(keysOf(encodeCredentials(LinearCredentials{QStringLiteral("k"), std::nullopt})),
              QStringList{QStringLiteral("apiKey")});
    const JiraCredentials cloudToken{QStringLiteral("acme.atlassian.net"),
                                     JiraCredentials::Deployment::cloud,
                                     QStringLiteral("me@example.com"),
                                     QStringLiteral("t"),
                                     std::nullopt,
                                     std::nullopt};
    EXPECT_EQ(keysOf(encodeCredentials(cloudToken)),
              (QStringList{QStringLiteral("deployment"), QStringLiteral("email"),
                           QStringLiteral("siteURL"), QStringLiteral("token")}));

    const QByteArray data = encodeCredentials(LinearCredentials{QString(), subSecondGrant});
    EXPECT_FALSE(data.contains('\n'));
    const QJsonValue expiry = objectOf(data).value(u"signIn").toObject().value(u"expiresAt");
    ASSERT_TRUE(expiry.isDouble());
    // 2026-12-13T15:30:12.345Z is this many seconds after 2001-01-01.
    EXPECT_DOUBLE_EQ(expiry.toDouble(), 818868612.345);
}

TEST(TrackerCredentials, UnreadableRecordsGiveNothing)
{
    const char *linear[] = {
        R"({"signIn":{"accessToken":"a"}})",
        R"({"apiKey":5})",
        R"({"apiKey":"k","signIn":{"refreshToken":"r"}})",
        R"({"apiKey":"k","signIn":{"accessToken":"a","expiresAt":"2026-01-01T00:00:00Z"}})",
        R"(["apiKey"])",
        "not json",
    };
    for (const char *json : linear)
        EXPECT_FALSE(decodeCredentials<LinearCredentials>(json)) << json;

    const char *gitLab[] = {R"({"token":"t"})", R"({"host":"h"})"};
    for (const char *json : gitLab)
        EXPECT_FALSE(decodeCredentials<GitLabCredentials>(json)) << json;

    const char *jira[] = {
        R"({"siteURL":"s","deployment":"server","token":"t"})",
        R"({"siteURL":"s","deployment":"Cloud","token":"t"})",
        R"({"siteURL":"s","deployment":"cloud","token":"t","email":7})",
        R"({"siteURL":"s","token":"t"})",
    };
    for (const char *json : jira)
        EXPECT_FALSE(decodeCredentials<JiraCredentials>(json)) << json;
}

TEST(TrackerCredentials, ReadsNullsAndUnknownKeysLeniently)
{
    const auto linear =
        decodeCredentials<LinearCredentials>(R"({"apiKey":"k","signIn":null,"later":{"x":1}})");
    ASSERT_TRUE(linear);
    EXPECT_EQ(*linear, (LinearCredentials{QStringLiteral("k"), std::nullopt}));

    const auto jira = decodeCredentials<JiraCredentials>(
        R"({"siteURL":"s","deployment":"dataCenter","token":"t","email":null,"cloudID":null,)"
        R"("signIn":{"accessToken":"a","refreshToken":null,"expiresAt":null}})");
    ASSERT_TRUE(jira);
    EXPECT_EQ(jira->deployment, JiraCredentials::Deployment::dataCenter);
    EXPECT_EQ(jira->signIn, (OAuthGrant{QStringLiteral("a"), std::nullopt, std::nullopt}));
}

TEST(TrackerCredentials, RecordsDifferingOnlyInTheRefreshTokenDiffer)
{
    OAuthGrant other = subSecondGrant;
    other.refreshToken = QStringLiteral("refresh-2");
    EXPECT_NE((LinearCredentials{QStringLiteral("k"), subSecondGrant}),
              (LinearCredentials{QStringLiteral("k"), other}));
    EXPECT_EQ(GitLabCredentials{}.host, QStringLiteral("https://gitlab.com"));
}

} // namespace
