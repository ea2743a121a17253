#include "trackers/model/UntypedJson.h"

#include <QJsonDocument>
#include <QStringDecoder>
#include <QStringList>

#include <cmath>

namespace tollix::UntypedJson {

namespace {

QJsonDocument document(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(body, &error);
    return error.error == QJsonParseError::NoError ? parsed : QJsonDocument();
}

} // namespace

std::optional<QJsonObject> object(const QByteArray &body)
{
    const QJsonDocument parsed = document(body);
    if (!parsed.isObject())
        return std::nullopt;
    return parsed.object();
}

std::optional<QJsonArray> array(const QByteArray &body)
{
    const QJsonDocument parsed = document(body);
    if (!parsed.isArray())
        return std::nullopt;
    return parsed.array();
}

std::optional<QString> string(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> integer(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Whole numbers within ±2^63 fit into a qint64.
    if (std::trunc(number) != number || std::fabs(number) >= 9223372036854775808.0)
        return std::nullopt;
    return value.toInteger();
}

std::optional<qint64> integer(const QJsonObject &object, const QString &key)
{
    return integer(object.value(key));
}

std::optional<bool> boolean(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<QStringList> strings(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        texts << element.toString();
    }
    return texts;
}

std::optional<QString> utf8Text(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace tollix::UntypedJson
