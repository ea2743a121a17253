#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Lenient reading of tracker answers as untyped JSON: a value of an
// unexpected type counts as missing.
namespace tollix::UntypedJson {

// The document's top-level object, or nothing when body is not JSON or not an
// object.
std::optional<QJsonObject> object(const QByteArray &body);
// The document's top-level array, or nothing.
std::optional<QJsonArray> array(const QByteArray &body);

std::optional<QString> string(const QJsonObject &object, const QString &key);
// A whole number; a number with a fraction is not one.
std::optional<qint64> integer(const QJsonValue &value);
std::optional<qint64> integer(const QJsonObject &object, const QString &key);
std::optional<bool> boolean(const QJsonObject &object, const QString &key);
// The strings of an array; nothing when the value is not an array of strings.
std::optional<QStringList> strings(const QJsonValue &value);

// body decoded as UTF-8, or nothing when it is not valid UTF-8.
std::optional<QString> utf8Text(const QByteArray &body);

} // namespace tollix::UntypedJson
