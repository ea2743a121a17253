#pragma once

#include <QJsonDocument>
#include <QString>

#include <optional>

namespace tollix {

// Settings files that people edit by hand in JSON5's relaxed form: line and
// block comments, trailing commas, unquoted member names (identifiers) and
// single-quoted strings, besides plain JSON. Other JSON5 extensions
// (hexadecimal numbers, Infinity, multi-line strings) are not read.
namespace Json5Text {

// The document that text holds; none when it is not such JSON.
std::optional<QJsonDocument> parse(const QString &text);

} // namespace Json5Text

} // namespace tollix
