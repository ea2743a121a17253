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

// text without the characters at either end for which isTrimmed holds.
template<class Predicate> QString trimmedWhere(const QString &text, Predicate isTrimmed)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmed(text.at(start)))
        ++start;
    while (end > start && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Trims blanks and tabs only, as header values and query texts are trimmed.
inline QString trimmedOfBlanksAndTabs(const QString &text)
{
    return trimmedWhere(text, [](QChar c) { return c == u' ' || c == u'\t'; });
}

} // namespace tollix
