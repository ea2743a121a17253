#pragma once

#include <QString>
#include <QStringList>

// Helpers for reading what coding-agent tools print.
namespace tollix::AgentOutputText {

// text without its ANSI control sequences (escape, "[", digits and
// semicolons, one letter).
QString withoutAnsiSequences(const QString &text);

// text without blanks and tabs at both ends; line breaks stay.
QString trimmedBlanks(const QString &text);

// The lines of text that are not empty once their blanks are trimmed,
// trimmed that way.
QStringList trimmedLines(const QString &text);

} // namespace tollix::AgentOutputText
