#pragma once

#include <QRegularExpression>
#include <QString>

namespace tollix {

// Replaces every match of pattern in text by replacement, a template in which
// "$0" to "$9" stand for the match and its capture groups (a group that took
// no part gives the empty text) and "\$" or "\\" for a literal "$" or "\".
// Every other character is literal. The search runs over the whole text and
// never sees its own replacements.
QString replaceAll(const QString &text, const QRegularExpression &pattern,
                   const QString &replacement);

} // namespace tollix
