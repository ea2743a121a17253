#include "model/JsonCoding.h"

#include "model/StringPool.h"
#include "platform/json/JsonText.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tollix::json {

namespace {

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

[[noreturn]] void typeMismatch(const char *expected, const QJsonValue &value)
{
    fail(QStringLiteral("Expected %1 but found %2").arg(QLatin1String(expected), typeName(value)));
}

} // namespace

DecodeError::DecodeError(QString description) : m_description(std::move(description)) {}

void fail(const QString &description)
{
    throw DecodeError(description);
}

namespace {

QString plainString(const QJsonValue &value)
{
    if (!value.isString())
        typeMismatch("a string", value);
    return value.toString();
}

} // namespace

QString decodeString(const QJsonValue &value)
{
    QString text = plainString(value);
    if (StringPool *pool = StringPool::current())
        return pool->intern(text);
    return text;
}

bool decodeBool(const QJsonValue &value)
{
    if (!value.isBool())
        typeMismatch("a Boolean", value);
    return value.toBool();
}

qint64 decodeInt(const QJsonValue &value)
{
    if (!value.isDouble())
        typeMismatch("an integer", value);
    // The parser holds every whole number that fits 64 bits as an integer
    // (parseDocument keeps the literals just below the range out of it);
    // a double made in code is taken when whole and strictly inside the range,
    // as -2^63 is also where those literals round to.
    const QVariant number = value.toVariant();
    if (number.typeId() == QMetaType::LongLong)
        return number.toLongLong();
    const double fraction = value.toDouble();
    constexpr double limit = 9223372036854775808.0;
    if (std::trunc(fraction) != fraction || !(fraction > -limit && fraction < limit))
        fail(QStringLiteral("Number %1 is not a whole number that fits 64 bits").arg(fraction));
    return static_cast<qint64>(fraction);
}

double decodeDouble(const QJsonValue &value)
{
    if (!value.isDouble())
        typeMismatch("a number", value);
    return value.toDouble();
}

QUuid decodeUuid(const QJsonValue &value)
{
    const QString text = plainString(value);
    const QUuid uuid = text.size() == 36 ? QUuid::fromString(text) : QUuid();
    if (uuid.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        fail(QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return uuid;
}

QDateTime decodeDate(const QJsonValue &value)
{
    const QString text = plainString(value);
    if (auto date = parseDate(text))
        return *date;
    fail(QStringLiteral("bad date ") + text);
}

QJsonObject decodeObject(const QJsonValue &value)
{
    if (!value.isObject())
        typeMismatch("an object", value);
    return value.toObject();
}

QJsonArray decodeArray(const QJsonValue &value)
{
    if (!value.isArray())
        typeMismatch("an array", value);
    return value.toArray();
}

QString uuidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

QJsonValue encodeUuid(const QUuid &uuid)
{
    return uuidText(uuid);
}

namespace {

// The years that four digits and the reader allow, in UTC.
const QDateTime &earliestDate()
{
    static const QDateTime date(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

const QDateTime &latestDate()
{
    static const QDateTime date(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    return date;
}

} // namespace

namespace {
thread_local bool wholeSecondDates = false;
} // namespace

WholeSecondDates::WholeSecondDates() : m_previous(wholeSecondDates)
{
    wholeSecondDates = true;
}

WholeSecondDates::~WholeSecondDates()
{
    wholeSecondDates = m_previous;
}

QJsonValue encodeDate(const QDateTime &date)
{
    // A date beyond the four-digit years (or no date at all, which sorts
    // first) is written as the nearest one that reads back, rather than in a
    // form that makes the whole record unreadable.
    const QDateTime utc = std::clamp(date.toUTC(), earliestDate(), latestDate());
    return utc.toString(wholeSecondDates ? QStringLiteral("yyyy-MM-ddTHH:mm:ss")
                                         : QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           u'Z';
}

namespace {

// A date's fields as the text gives them, before any check of their ranges.
struct DateFields
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    int offsetSeconds = 0;
};

// The fields of a date in the form the writer uses ("2026-01-27T09:00:00.000Z",
// or without the milliseconds); none for any other form. Nearly every date a
// library holds is in it, and reading it needs no pattern.
std::optional<DateFields> writtenDateFields(QStringView text)
{
    const bool withMilliseconds = text.size() == 24;
    if ((text.size() != 20 && !withMilliseconds) || text.back() != u'Z')
        return std::nullopt;
    for (const qsizetype at : {4, 7})
        if (text[at] != u'-')
            return std::nullopt;
    if (text[10] != u'T' || text[13] != u':' || text[16] != u':' ||
        (withMilliseconds && text[19] != u'.'))
        return std::nullopt;
    bool digitsOnly = true;
    const auto number = [&](qsizetype at, qsizetype count) {
        int value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const char16_t c = text[i].unicode();
            digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    DateFields fields{number(0, 4),
                      number(5, 2),
                      number(8, 2),
                      number(11, 2),
                      number(14, 2),
                      number(17, 2),
                      withMilliseconds ? number(20, 3) : 0};
    if (!digitsOnly)
        return std::nullopt;
    return fields;
}

std::optional<DateFields> patternDateFields(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(?:(Z)|([+-])(\d{2}):?(\d{2}))$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    const auto number = [&](int group) { return match.capturedView(group).toInt(); };
    DateFields fields{number(1), number(2), number(3), number(4), number(5), number(6)};
    if (match.capturedLength(7) > 0) {
        const QString fraction = (match.captured(7) + QStringLiteral("000")).left(3);
        fields.millisecond = fraction.toInt();
    }
    if (match.capturedLength(8) == 0) {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        fields.offsetSeconds = (hours * 60 + minutes) * 60;
        if (match.capturedView(9) == u"-")
            fields.offsetSeconds = -fields.offsetSeconds;
    }
    return fields;
}

} // namespace

std::optional<QDateTime> parseDate(const QString &text)
{
    std::optional<DateFields> fields = writtenDateFields(text);
    if (!fields)
        fields = patternDateFields(text);
    if (!fields)
        return std::nullopt;

    const QDate date(fields->year, fields->month, fields->day);
    const QTime time(fields->hour, fields->minute, fields->second, fields->millisecond);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime parsed =
        QDateTime(date, time, Qt::OffsetFromUTC, fields->offsetSeconds).toUTC();
    if (parsed < earliestDate() || parsed > latestDate())
        return std::nullopt;
    return parsed;
}

QJsonArray encodeStrings(const QList<QString> &list)
{
    return QJsonArray::fromStringList(list);
}

QByteArray encodeDocument(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QByteArray encodeDocument(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QByteArray encodeCompact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray encodeCompact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QJsonValue parseDocument(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = platform::parseJsonText(data, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("The data couldn't be read because it isn't in the correct format: %1")
                 .arg(error.errorString()));
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    fail(QStringLiteral("The data couldn't be read because it isn't in the correct format."));
}

} // namespace tollix::json
