#pragma once

#include <QString>

namespace tollix {

// Lengths and cuts of texts count characters as a person sees them
// (grapheme clusters), never bytes or code units.
qsizetype characterCount(const QString &text);
// The first count characters of text.
QString leadingCharacters(const QString &text, qsizetype count);
// When text has at least limit characters: its first keep characters and
// "…"; otherwise text unchanged.
QString cutText(const QString &text, qsizetype limit, qsizetype keep);

} // namespace tollix
