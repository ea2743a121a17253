#include "model/JsonCoding.h"
#include "model/BugCapture.h"

#include <QJsonArray>

#include <cstdlib>
#include <limits>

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
        {"2025-01-31T24:05:09.000Z", std::nullopt},
        {"2025-13-31T14:05:09.000Z", std::nullopt},
        {"2025-01-31T14:05:60.000Z", std::nullopt},
        {"2025-01-31 14:05:09.000Z", std::nullopt},
        {"2025-01-31T14:05:09.00xZ", std::nullopt},
        {"2025-01-31T14:05:09.1234Z", expected.addMSecs(123)},
        {"2025-01-31T14:05:09,000Z", std::nullopt},
        {"\u0662025-01-31T14:05:09.000Z", std::nullopt},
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

// Only the years 0001 to 9999 in UTC read back, so those are the only ones
// written: a later date is written as the last instant that reads, an earlier
// one as the first.
TEST(JsonCoding, DatesStayInsideTheYearsThatReadBack)
{
    const struct
    {
        const char *text;
        const char *read; // nullptr: refused
    } readCases[] = {
        {"9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999Z"},
        {"9999-12-31T23:59:59-01:00", nullptr},
        {"9999-12-31T23:00:00-00:59", "9999-12-31T23:59:00.000Z"},
        {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000Z"},
        {"0001-01-01T00:30:00+01:00", nullptr},
        {"0001-01-01T01:00:00+01:00", "0001-01-01T00:00:00.000Z"},
        {"0000-06-01T00:00:00Z", nullptr},
    };
    for (const auto &c : readCases) {
        SCOPED_TRACE(c.text);
        const std::optional<QDateTime> date = json::parseDate(QString::fromUtf8(c.text));
        if (c.read)
            EXPECT_EQ(date ? json::encodeDate(*date).toString() : QString(), c.read);
        else
            EXPECT_EQ(date, std::nullopt);
    }

    const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    const QDateTime first(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    const struct
    {
        QDateTime date;
        QDateTime readBack;
    } writeCases[] = {
        {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::OffsetFromUTC, -3600), last},
        {QDateTime(QDate(12000, 1, 1), QTime(0, 0), Qt::UTC), last},
        {QDateTime(QDate(1, 1, 1), QTime(0, 30), Qt::OffsetFromUTC, 3600), first},
        {QDateTime(QDate(-40, 3, 1), QTime(0, 0), Qt::UTC), first},
        {QDateTime(QDate(1, 1, 1), QTime(0, 30), Qt::UTC), first.addSecs(1800)},
        {QDateTime(), first},
    };
    for (const auto &c : writeCases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODateWithMs).toStdString());
        const QJsonValue written = json::encodeDate(c.date);
        EXPECT_EQ(json::decodeDate(written), c.readBack) << written.toString().toStdString();
    }
}

// Numbers as the parser hands them over from a file's text.
TEST(JsonCoding, NumbersFromTheFileText)
{
    const qint64 smallest = std::numeric_limits<qint64>::min();
    const qint64 largest = std::numeric_limits<qint64>::max();
    const struct
    {
        const char *text;
        std::optional<qint64> integer; // nothing: refused
    } cases[] = {
        {"9223372036854775807", largest},
        {"-9223372036854775808", smallest},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"-99999999999999999999", std::nullopt},
        {"1e20", std::nullopt},
        {"4096.0", 4096},
        {"-7", -7},
        {"0.5", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QJsonValue value =
            json::parseDocument(QByteArray("[") + c.text + "]").toArray().at(0);
        if (c.integer)
            EXPECT_EQ(json::decodeInt(value), *c.integer);
        else
            EXPECT_THROW(json::decodeInt(value), json::DecodeError);
        EXPECT_DOUBLE_EQ(json::decodeDouble(value), std::strtod(c.text, nullptr))
            << "still a number";
    }
    EXPECT_EQ(json::parseDocument(R"(["-9223372036854775809", -9223372036854775808])"),
              (QJsonArray{"-9223372036854775809", smallest}));
}

// A number too small for a double reads as strtod reads it; one too large
// is still refused, and number-like text inside strings is left alone.
TEST(JsonCoding, NumbersTooSmallForADoubleReadAsZero)
{
    const QJsonObject object =
        json::parseDocument(R"({"t": 1e-400, "u": -2.5E-999, "v": 3e-324, "v0": 2e-324, "w": 1e-310,
                                "text": "1e-400 \" 1e-400", "list": [1e-400, 3]})")
            .toObject();
    EXPECT_EQ(json::decodeDouble(object.value("t")), 0.0);
    EXPECT_EQ(json::decodeDouble(object.value("u")), 0.0);
    EXPECT_EQ(json::decodeDouble(object.value("v")), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(json::decodeDouble(object.value("v0")), 0.0);
    EXPECT_DOUBLE_EQ(json::decodeDouble(object.value("w")), 1e-310);
    EXPECT_EQ(object.value("text").toString(), "1e-400 \" 1e-400");
    EXPECT_EQ(json::decodeDouble(object.value("list").toArray().at(0)), 0.0);
    EXPECT_EQ(json::decodeInt(object.value("list").toArray().at(1)), 3);

    for (const char *refused :
         {R"({"t": 1e400})", R"({"t": 1e-400, "u": -1e999})", R"({"t": 1e-400x})"})
        EXPECT_THROW(json::parseDocument(refused), json::DecodeError) << refused;
}

// Identifiers and texts with "-9" or "-0." in them are read as written,
// beside numbers that need the reader's care, after escapes of every kind.
TEST(JsonCoding, NumberLikeTextsInStringsStayAsWritten)
{
    const struct
    {
        QByteArray text;
        QJsonObject object;
    } cases[] = {
        {R"({"id": "1C2B-9E0F-0.5"})", {{"id", "1C2B-9E0F-0.5"}}},
        {R"({"a": "x\\", "t": -1e-400, "b": "-9"})", {{"a", "x\\"}, {"t", 0.0}, {"b", "-9"}}},
        {R"({"a": "\"-9\"", "t": -0.0, "n": -9})", {{"a", "\"-9\""}, {"t", -0.0}, {"n", -9}}},
        {R"({"-9": [-9, "-0.1", -0.25]})", {{"-9", QJsonArray{-9, "-0.1", -0.25}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(json::parseDocument(c.text), c.object);
    }
}

// The writer puts U+FEFF into the file as it is; a text that begins with it
// reads back whole, wherever the text stands, and so does a file that
// begins with one.
TEST(JsonCoding, TextsThatBeginWithAByteOrderMarkKeepIt)
{
    const QString mark(QChar(0xFEFF));
    const QStringList texts{mark + "Happens every time", mark, mark + mark + "twice",
                            "in " + mark + " the middle", "quoted \"" + mark + "\" and \\" + mark};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QJsonObject object{{"comment", text}, {text, QJsonArray{text}}};
        EXPECT_EQ(json::parseDocument(json::encodeDocument(object)), object);
        EXPECT_EQ(json::parseDocument(json::encodeCompact(object)), object);
    }
    EXPECT_EQ(json::parseDocument("\xEF\xBB\xBF{\"a\": \"\xEF\xBB\xBF"
                                  "b\"}"),
              (QJsonObject{{"a", mark + "b"}}));

    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.comment = mark + "Checkout fails";
    EXPECT_EQ(
        BugCapture::fromJson(json::parseDocument(json::encodeDocument(capture.toJson()))).comment,
        capture.comment);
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
