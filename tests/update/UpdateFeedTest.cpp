#include "update/UpdateFeed.h"
#include "UpdateTestSupport.h"
#include "update/UpdateConfiguration.h"
#include "update/UpdateError.h"
#include "update/UpdateSignature.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tollix;

TEST(UpdateConfiguration, TakesOnlyAnHttpsFeedWithAHost)
{
    struct Case
    {
        QJsonValue value;
        std::optional<QString> feed;
    };
    const Case cases[] = {
        {QStringLiteral("https://updates.example.com/feed.json"),
         QStringLiteral("https://updates.example.com/feed.json")},
        {QStringLiteral("  https://updates.example.com/feed.json \n"),
         QStringLiteral("https://updates.example.com/feed.json")},
        {QStringLiteral("HTTPS://updates.example.com/feed.json"),
         QStringLiteral("https://updates.example.com/feed.json")},
        // Plain http could hand anyone on the way a program to install.
        {QStringLiteral("http://updates.example.com/feed.json"), std::nullopt},
        {QStringLiteral("https:///feed.json"), std::nullopt},
        {QStringLiteral("file:///home/u/feed.json"), std::nullopt},
        {QStringLiteral("/home/u/feed.json"), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QJsonValue(42), std::nullopt},
        {QJsonValue(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.value}).toJson(QJsonDocument::Compact).data());
        const auto feed = UpdateConfiguration::readFeedURL(c.value);
        ASSERT_EQ(feed.has_value(), c.feed.has_value());
        if (feed) {
            EXPECT_EQ(feed->toString(), *c.feed);
        }
    }
}

TEST(UpdateConfiguration, UpdatesNeedBothAFeedAndAKey)
{
    const QByteArray key(32, 'k');
    const QString keyText = QString::fromLatin1(key.toBase64());
    struct Case
    {
        const char *name;
        QJsonObject file;
        bool configured;
        bool hasKey;
    };
    const QString feed = QStringLiteral("https://updates.example.com/feed.json");
    const Case cases[] = {
        {"both", {{"feedURL", feed}, {"publicKey", keyText}}, true, true},
        {"no key", {{"feedURL", feed}}, false, false},
        {"short key",
         {{"feedURL", feed}, {"publicKey", QString::fromLatin1(QByteArray(31, 'k').toBase64())}},
         false,
         false},
        {"key not base64", {{"feedURL", feed}, {"publicKey", "not*base64"}}, false, false},
        {"no feed", {{"publicKey", keyText}}, false, true},
        {"empty", {}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto configuration = UpdateConfiguration::fromJson(QJsonDocument(c.file).toJson());
        EXPECT_EQ(configuration.isConfigured(), c.configured);
        EXPECT_EQ(configuration.publicKey, c.hasKey ? key : QByteArray());
    }
    EXPECT_FALSE(UpdateConfiguration::fromJson("not json").isConfigured());
    EXPECT_FALSE(
        UpdateConfiguration::read(QStringLiteral("/nonexistent/updates.json")).isConfigured());
}

TEST(UpdateSignature, AcceptsOnlyTheKeysSignatureOfTheExactBytes)
{
    const test::TestSigningKey key;
    const test::TestSigningKey other;
    const QByteArray archive = "the program, version 0.2.0";
    const QByteArray signature = key.sign(archive);
    EXPECT_TRUE(UpdateSignature::verify(key.publicKey(), archive, signature));

    QByteArray changed = archive;
    changed[4] = 'P';
    QByteArray flipped = signature;
    flipped[10] = char(flipped[10] ^ 1);
    EXPECT_FALSE(UpdateSignature::verify(key.publicKey(), changed, signature));
    EXPECT_FALSE(UpdateSignature::verify(key.publicKey(), archive, flipped));
    EXPECT_FALSE(UpdateSignature::verify(other.publicKey(), archive, signature));
    EXPECT_FALSE(UpdateSignature::verify(key.publicKey(), archive, signature.left(63)));
    EXPECT_FALSE(UpdateSignature::verify(QByteArray(32, '\0'), archive, signature));
    EXPECT_FALSE(UpdateSignature::verify({}, archive, signature));
}

namespace {

QJsonObject entry(const QString &version, const QString &channel = {})
{
    QJsonObject made{{"version", version},
                     {"url", "https://updates.example.com/tollix-" + version + ".tar.gz"},
                     {"length", 1234},
                     {"signature", QString::fromLatin1(QByteArray(64, 's').toBase64())}};
    if (!channel.isEmpty())
        made.insert("channel", channel);
    return made;
}

QByteArray feedOf(const QJsonArray &entries)
{
    return QJsonDocument(QJsonObject{{"updates", entries}}).toJson();
}

} // namespace

TEST(UpdateFeed, SkipsEntriesThatCannotBeInstalledSafely)
{
    QJsonObject httpArchive = entry("0.4.0");
    httpArchive["url"] = "http://updates.example.com/tollix-0.4.0.tar.gz";
    QJsonObject shortSignature = entry("0.5.0");
    shortSignature["signature"] = QString::fromLatin1(QByteArray(32, 's').toBase64());
    QJsonObject noLength = entry("0.6.0");
    noLength.remove("length");
    QJsonObject noVersion = entry("0.7.0");
    noVersion["version"] = "soon";
    QJsonObject shown = entry("0.3.0");
    shown["displayVersion"] = "0.3 beta";

    const QList<UpdateItem> items = UpdateFeed::parse(
        feedOf({entry("0.2.0"), httpArchive, shortSignature, noLength, noVersion, shown}));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].version, "0.2.0");
    EXPECT_EQ(items[0].displayVersion, "0.2.0");
    EXPECT_EQ(items[0].length, 1234);
    EXPECT_EQ(items[0].signature, QByteArray(64, 's'));
    EXPECT_EQ(items[1].displayVersion, "0.3 beta");

    for (const QByteArray &broken :
         {QByteArray("<rss/>"), QByteArray("{\"updates\": 3}"), QByteArray("[]")}) {
        SCOPED_TRACE(broken.toStdString());
        try {
            UpdateFeed::parse(broken);
            ADD_FAILURE() << "no error";
        } catch (const UpdateError &error) {
            EXPECT_EQ(error.code(), UpdateError::Code::badFeed);
        }
    }
}

TEST(UpdateFeed, PicksTheNewestVersionOfTheAllowedChannels)
{
    const QList<UpdateItem> items = UpdateFeed::parse(feedOf(
        {entry("0.1.5"), entry("0.2.0"), entry("0.10.0", "dev"), entry("0.3.0", "nightly")}));
    struct Case
    {
        const char *current;
        QSet<QString> channels;
        std::optional<QString> picked;
    };
    const Case cases[] = {
        {"0.1.0", {}, "0.2.0"},
        {"0.1.0", {"dev"}, "0.10.0"},
        {"0.2.0", {}, std::nullopt},
        {"0.2.1", {}, std::nullopt},
        {"0.10.0", {"dev"}, std::nullopt},
        {"0.2.0", {"nightly"}, "0.3.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.current);
        const auto picked = UpdateFeed::newest(items, c.current, c.channels);
        ASSERT_EQ(picked.has_value(), c.picked.has_value());
        if (picked) {
            EXPECT_EQ(picked->version, *c.picked);
        }
    }
}
