#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace tollix {

// Lengths and cuts of texts count characters as a person sees them: ICU's
// extended grapheme clusters (a letter with its combining marks, a flag, an
// emoji family joined by zero-width joiners), never bytes or code units. A
// cut never splits a surrogate pair. Every count and cut of a text goes
// through these functions.
qsizetype characterCount(QStringView text);
// The first count characters of text.
QString leadingCharacters(const QString &text, qsizetype count);
// When text has at least limit characters: its first keep characters and
// "…"; otherwise text unchanged.
QString cutText(const QString &text, qsizetype limit, qsizetype keep);
// The characters of text in order, as views into it.
QList<QStringView> characters(QStringView text);
// text with its first character in upper case.
QString withFirstCharacterUpper(const QString &text);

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
