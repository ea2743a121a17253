#include "platform/defaults/DefaultsValue.h"

#include <QCborValue>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace tollix::platform {

namespace {

// 2^63: the first double above every 64-bit integer.
constexpr double integerLimit = 9223372036854775808.0;

const QString typeKey = QStringLiteral("type");
const QString valueKey = QStringLiteral("value");

std::optional<qint64> integerFromDouble(double value)
{
    if (!std::isfinite(value) || std::trunc(value) != value)
        return std::nullopt;
    if (value < -integerLimit || value >= integerLimit)
        return std::nullopt;
    return static_cast<qint64>(value);
}

std::optional<double> doubleFromInteger(qint64 value)
{
    const double converted = static_cast<double>(value);
    if (converted >= integerLimit || static_cast<qint64>(converted) != value)
        return std::nullopt;
    return converted;
}

QJsonValue encodeFraction(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return value;
}

std::optional<DefaultsValue> decodeNumber(const QJsonValue &json)
{
    if (json.isString()) {
        const QString text = json.toString();
        if (text == u"nan")
            return DefaultsValue::fraction(std::nan(""));
        if (text == u"inf")
            return DefaultsValue::fraction(INFINITY);
        if (text == u"-inf")
            return DefaultsValue::fraction(-INFINITY);
        return std::nullopt;
    }
    if (!json.isDouble())
        return std::nullopt;
    const QCborValue number = QCborValue::fromJsonValue(json);
    if (number.isInteger())
        return DefaultsValue::integer(number.toInteger());
    return DefaultsValue::fraction(number.toDouble());
}

std::optional<DefaultsValue> decodeData(const QJsonValue &json)
{
    if (!json.isString())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(json.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return DefaultsValue::data(decoded.decoded);
}

QString typeName(DefaultsValue::Kind kind)
{
    switch (kind) {
    case DefaultsValue::Kind::number:
        return QStringLiteral("number");
    case DefaultsValue::Kind::boolean:
        return QStringLiteral("bool");
    case DefaultsValue::Kind::string:
        return QStringLiteral("string");
    case DefaultsValue::Kind::data:
        return QStringLiteral("data");
    }
    return {};
}

} // namespace

DefaultsValue DefaultsValue::fraction(double value)
{
    if (const auto whole = integerFromDouble(value))
        return DefaultsValue(*whole);
    return DefaultsValue(value);
}

DefaultsValue::Kind DefaultsValue::kind() const
{
    switch (m_stored.index()) {
    case 0:
    case 1:
        return Kind::number;
    case 2:
        return Kind::boolean;
    case 3:
        return Kind::string;
    default:
        return Kind::data;
    }
}

std::optional<qint64> DefaultsValue::toInteger() const
{
    if (const auto *integer = std::get_if<qint64>(&m_stored))
        return *integer;
    if (const auto *fraction = std::get_if<double>(&m_stored))
        return integerFromDouble(*fraction);
    return std::nullopt;
}

std::optional<double> DefaultsValue::toFraction() const
{
    if (const auto *fraction = std::get_if<double>(&m_stored))
        return *fraction;
    if (const auto *integer = std::get_if<qint64>(&m_stored))
        return doubleFromInteger(*integer);
    return std::nullopt;
}

std::optional<bool> DefaultsValue::toBoolean() const
{
    if (const auto *boolean = std::get_if<bool>(&m_stored))
        return *boolean;
    // Whole numbers are held as integers, so 1.0 arrives here as 1.
    if (const auto *integer = std::get_if<qint64>(&m_stored);
        integer && (*integer == 0 || *integer == 1))
        return *integer == 1;
    return std::nullopt;
}

std::optional<QString> DefaultsValue::toText() const
{
    if (const auto *text = std::get_if<QString>(&m_stored))
        return *text;
    if (const auto *integer = std::get_if<qint64>(&m_stored))
        return QString::number(*integer);
    if (const auto *fraction = std::get_if<double>(&m_stored))
        return QString::number(*fraction, 'g', QLocale::FloatingPointShortest);
    return std::nullopt;
}

std::optional<QByteArray> DefaultsValue::toData() const
{
    if (const auto *data = std::get_if<QByteArray>(&m_stored))
        return *data;
    return std::nullopt;
}

QJsonValue DefaultsValue::toJson() const
{
    QJsonValue value;
    if (const auto *integer = std::get_if<qint64>(&m_stored))
        value = QJsonValue(*integer);
    else if (const auto *fraction = std::get_if<double>(&m_stored))
        value = encodeFraction(*fraction);
    else if (const auto *boolean = std::get_if<bool>(&m_stored))
        value = *boolean;
    else if (const auto *text = std::get_if<QString>(&m_stored))
        value = *text;
    else if (const auto *data = std::get_if<QByteArray>(&m_stored))
        value = QString::fromLatin1(data->toBase64());
    return QJsonObject{{typeKey, typeName(kind())}, {valueKey, value}};
}

std::optional<DefaultsValue> DefaultsValue::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject entry = json.toObject();
    const QString type = entry.value(typeKey).toString();
    const QJsonValue value = entry.value(valueKey);
    if (type == u"number")
        return decodeNumber(value);
    if (type == u"bool" && value.isBool())
        return boolean(value.toBool());
    if (type == u"string" && value.isString())
        return string(value.toString());
    if (type == u"data")
        return decodeData(value);
    return std::nullopt;
}

} // namespace tollix::platform
