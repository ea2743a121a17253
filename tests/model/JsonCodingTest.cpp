#include "model/JsonCoding.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tollix;

TEST(JsonCoding, DatesRoundTripWithMillisecondsInUtc)
{
    const QDateTime date(QDate(2025, 1, 31), QTime(14, 5, 9, 123), Qt::UTC);
    EXPECT_EQ(json::encodeDate(date).toString(), "2025-01-31T14:05:09.123Z");
    EXPECT_EQ(json::decodeDate(json::encodeDate(date)), date);
}

TEST(JsonCoding, DateReadingAcceptsBothFormsAndNeedsAZone)
{
    const QDateTime expected(QDate(2025, 1, 31), QTime(14, 5, 9), Qt::UTC);
    const struct
    {
        const char *text;
        std::optional<QDateTime> date;
    } cases[] = {
        {"2025-01-31T14:05:09Z", expected},
        {"2025-01-31T14:05:09.000Z", expected},
        {"2025-01-31T15:05:09+01:00", expected},
        {"2025-01-31T09:05:09.5-05:00", expected.addMSecs(500)},
        {"2025-01-31T14:05:09", std::nullopt},
        {"2025-02-30T14:05:09Z", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        if (c.date) {
            EXPECT_EQ(json::decodeDate(QString::fromUtf8(c.text)), *c.date);
        } else {
            try {
                json::decodeDate(QString::fromUtf8(c.text));
                ADD_FAILURE() << "accepted";
            } catch (const json::DecodeError &error) {
                EXPECT_EQ(error.description(), QStringLiteral("bad date ") + c.text);
            }
        }
    }
    EXPECT_THROW(json::decodeDate(QJsonValue(12)), json::DecodeError);
}

TEST(JsonCoding, UuidsAreWrittenUpperAndReadInEitherCase)
{
    const QUuid id("{9f8e7d6c-1111-2222-3333-44445555abcd}");
    EXPECT_EQ(json::encodeUuid(id).toString(), "9F8E7D6C-1111-2222-3333-44445555ABCD");
    EXPECT_EQ(json::decodeUuid(QStringLiteral("9f8e7d6c-1111-2222-3333-44445555abcd")), id);
    EXPECT_EQ(json::decodeUuid(QStringLiteral("9F8E7D6C-1111-2222-3333-44445555ABCD")), id);
    for (const char *bad : {"{9f8e7d6c-1111-2222-3333-44445555abcd}", "not-a-uuid", ""})
        EXPECT_THROW(json::decodeUuid(QString::fromUtf8(bad)), json::DecodeError) << bad;
}

TEST(JsonCoding, NumbersKeepTheirKinds)
{
    EXPECT_EQ(json::decodeInt(QJsonValue(qint64(9007199254740993LL))), 9007199254740993LL);
    EXPECT_EQ(json::decodeInt(QJsonValue(5.0)), 5);
    EXPECT_THROW(json::decodeInt(QJsonValue(5.5)), json::DecodeError);
    EXPECT_THROW(json::decodeInt(QJsonValue(1e300)), json::DecodeError);
    EXPECT_THROW(json::decodeInt(QJsonValue("5")), json::DecodeError);
    EXPECT_THROW(json::decodeInt(QJsonValue(true)), json::DecodeError);
    EXPECT_EQ(json::decodeDouble(QJsonValue(3)), 3.0);
    EXPECT_THROW(json::decodeBool(QJsonValue(1)), json::DecodeError);
}

TEST(JsonCoding, KeyedReadingTellsAbsentFromWrong)
{
    const QJsonObject object{{"name", "x"}, {"nothing", QJsonValue::Null}, {"count", "3"}};
    EXPECT_EQ(json::optional(object, "missing", json::decodeString), std::nullopt);
    EXPECT_EQ(json::optional(object, "nothing", json::decodeString), std::nullopt);
    EXPECT_THROW(json::optional(object, "count", json::decodeInt), json::DecodeError);
    EXPECT_THROW(json::required(object, "nothing", json::decodeString), json::DecodeError);
    EXPECT_EQ(json::lenient(object, "count", json::decodeInt, qint64(7)), 7);
    EXPECT_EQ(json::lenientOptional(object, "count", json::decodeInt), std::nullopt);
}

TEST(JsonCoding, ListsAreReadWhole)
{
    const auto strings = json::listOf(json::decodeString);
    EXPECT_EQ(strings(QJsonArray{"a", "b"}), (QList<QString>{"a", "b"}));
    EXPECT_THROW(strings(QJsonArray{"a", 2}), json::DecodeError);
    EXPECT_THROW(strings(QJsonValue("a")), json::DecodeError);
}
