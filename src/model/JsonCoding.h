#pragma once

#include "platform/errors/Error.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The JSON conventions shared by every record file of the library:
// - strict readers throw DecodeError; lenient records catch it key by key;
// - a missing or null key is "absent"; a present value of the wrong type fails;
// - dates are ISO 8601 in UTC with milliseconds, read with or without them,
//   in the years 0001 to 9999 only (a date outside them is written as the
//   nearest one inside);
// - a number too small for a double reads as 0, as strtod reads it;
// - UUIDs are written in upper case and read in either case;
// - optional values are left out when absent, lists are always written.
namespace tollix::json {

class DecodeError : public platform::Error<DecodeError>
{
public:
    explicit DecodeError(QString description);
    const QString &description() const { return m_description; }

private:
    QString m_description;
};

[[noreturn]] void fail(const QString &description);

// Scalars. Each throws DecodeError when the value has another type.
QString decodeString(const QJsonValue &value);
bool decodeBool(const QJsonValue &value);
qint64 decodeInt(const QJsonValue &value);
double decodeDouble(const QJsonValue &value);
QUuid decodeUuid(const QJsonValue &value);
QDateTime decodeDate(const QJsonValue &value);
QJsonObject decodeObject(const QJsonValue &value);
QJsonArray decodeArray(const QJsonValue &value);

QJsonValue encodeUuid(const QUuid &uuid);
QString uuidText(const QUuid &uuid);
QJsonValue encodeDate(const QDateTime &date);

// While one lives, dates encoded on this thread carry whole seconds, the
// form exported bundles use; the library's own files keep milliseconds.
class WholeSecondDates
{
public:
    WholeSecondDates();
    ~WholeSecondDates();
    WholeSecondDates(const WholeSecondDates &) = delete;
    WholeSecondDates &operator=(const WholeSecondDates &) = delete;

private:
    bool m_previous;
};
// Parses an ISO 8601 internet date-time; the zone designator is required.
std::optional<QDateTime> parseDate(const QString &text);

// Keyed access.
template<class Decode>
auto required(const QJsonObject &object, const QString &key, Decode decode)
    -> decltype(decode(QJsonValue()))
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        fail(QStringLiteral("No value for key \"%1\"").arg(key));
    return decode(value);
}

template<class Decode>
auto optional(const QJsonObject &object, const QString &key, Decode decode)
    -> std::optional<decltype(decode(QJsonValue()))>
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return decode(value);
}

// Lenient: any failure yields the fallback.
template<class Decode, class T>
auto lenient(const QJsonObject &object, const QString &key, Decode decode, T fallback)
    -> decltype(decode(QJsonValue()))
{
    try {
        if (auto value = optional(object, key, decode))
            return std::move(*value);
    } catch (const DecodeError &) {
    }
    return fallback;
}

// Lenient optional: any failure yields absent.
template<class Decode>
auto lenientOptional(const QJsonObject &object, const QString &key, Decode decode)
    -> std::optional<decltype(decode(QJsonValue()))>
{
    try {
        return optional(object, key, decode);
    } catch (const DecodeError &) {
        return std::nullopt;
    }
}

// Reads an array whole: one unreadable element fails the whole list.
template<class Decode>
auto decodeList(const QJsonValue &value, Decode decodeElement)
    -> QList<decltype(decodeElement(QJsonValue()))>
{
    QList<decltype(decodeElement(QJsonValue()))> out;
    const QJsonArray array = decodeArray(value);
    out.reserve(array.size());
    for (const QJsonValue &element : array)
        out.append(decodeElement(element));
    return out;
}

template<class Decode> auto listOf(Decode decodeElement)
{
    return [decodeElement](const QJsonValue &value) { return decodeList(value, decodeElement); };
}

// Writing.
template<class T, class Encode>
void putOptional(QJsonObject &object, const QString &key, const std::optional<T> &value,
                 Encode encode)
{
    if (value)
        object.insert(key, encode(*value));
}

template<class T>
void putOptional(QJsonObject &object, const QString &key, const std::optional<T> &value)
{
    if (value)
        object.insert(key, QJsonValue(*value));
}

template<class T, class Encode> QJsonArray encodeList(const QList<T> &list, Encode encode)
{
    QJsonArray array;
    for (const T &element : list)
        array.append(encode(element));
    return array;
}

QJsonArray encodeStrings(const QList<QString> &list);

// The library's document form: indented, keys sorted.
QByteArray encodeDocument(const QJsonObject &object);
QByteArray encodeDocument(const QJsonArray &array);
// Compact form, for values kept outside the library files.
QByteArray encodeCompact(const QJsonObject &object);
QByteArray encodeCompact(const QJsonArray &array);
// Parses a document; throws DecodeError with the parser's message.
QJsonValue parseDocument(const QByteArray &data);

} // namespace tollix::json
