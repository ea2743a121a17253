#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

namespace tollix {

// An attribute value of an Atlassian Document Format node or mark.
using ADFAttribute = std::variant<int, QString, bool>;
using ADFAttributes = QMap<QString, ADFAttribute>;

// text as a JSON string literal, in UTF-8.
void writeJsonString(QByteArray &out, const QString &text);
// The attributes as a JSON object, each value a bare number, string or
// Boolean.
void writeJsonAttributes(QByteArray &out, const ADFAttributes &attributes);

// One formatting mark of an Atlassian Document Format text node.
struct ADFMark
{
    QString type;
    std::optional<ADFAttributes> attrs;

    bool operator==(const ADFMark &) const = default;

    void writeJson(QByteArray &out) const;
};

} // namespace tollix
