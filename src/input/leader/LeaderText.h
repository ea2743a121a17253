#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tollix {

// What the configuration readers share about reading text.
namespace LeaderText {

// How deep brackets or blocks may nest before a reader stops reading a
// file: a hostile file cannot exhaust the stack, and what came before the
// deep part still counts.
constexpr int maximumNesting = 256;

// Line feed, vertical tab, form feed, carriage return, NEL and the Unicode
// line and paragraph separators.
bool isNewline(QChar c);

// The words of text between runs of white space (Unicode's), none empty.
QStringList words(QStringView text);

} // namespace LeaderText

} // namespace tollix
