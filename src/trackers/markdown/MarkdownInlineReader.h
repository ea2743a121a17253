#pragma once

#include "trackers/markdown/MarkdownCharacters.h"
#include "trackers/markdown/MarkdownInline.h"

#include <QList>
#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace tollix {

// Reads the runs of one block's text. What the grammar would otherwise find
// by scanning ahead again and again (the bracket that closes a link text,
// the parenthesis that closes its address, the backticks that close a code
// span, the delimiter that closes an emphasis) is found through tables built
// once per text, so a text full of unmatched signs still reads in linear
// time.
class MarkdownInlineReader
{
public:
    explicit MarkdownInlineReader(const MarkdownCharacters &characters);

    // The runs of the whole text with marks in force, without leading and
    // trailing hard breaks.
    QList<MarkdownInline> read(const MarkdownMarks &marks);

private:
    struct LinkMatch
    {
        // The link text lies between textLo and textHi.
        qsizetype textLo = 0;
        qsizetype textHi = 0;
        QString url;
        // Just past the closing parenthesis.
        qsizetype end = 0;
    };
    struct Autolink
    {
        // What the link shows, and where it leads.
        QString text;
        QString address;
        qsizetype end = 0;
    };
    class Range;

    void parse(qsizetype from, qsizetype to, const MarkdownMarks &marks,
               QList<MarkdownInline> &out) const;

    std::optional<LinkMatch> matchLink(qsizetype open, qsizetype to) const;
    // Where the link at open ends, or -1: matchLink without building its
    // address.
    qsizetype linkEnd(qsizetype open, qsizetype to) const;
    std::optional<Autolink> matchAngleAutolink(qsizetype open, qsizetype to) const;
    std::optional<Autolink> matchBareURL(qsizetype start, qsizetype from, qsizetype to) const;
    // The start of the first run of exactly count backticks at or after from
    // that ends before to, or -1.
    qsizetype closingBackticks(qsizetype from, qsizetype count, qsizetype to) const;
    // The length of the run of backticks at index, up to to.
    qsizetype backtickRun(qsizetype index, qsizetype to) const;
    // The parenthesis that closes a link address starting at from, or -1.
    qsizetype closingParenthesis(qsizetype from, qsizetype to) const;
    // The address text between from and to; empty when it names none, as
    // "" and "<>" do.
    QString linkAddress(qsizetype from, qsizetype to) const;
    // Whether the characters from ..< to are an e-mail address as an
    // autolink may hold one.
    bool isMailAddress(qsizetype from, qsizetype to) const;
    // The characters from ..< to without the spaces and tabs at both ends.
    std::pair<qsizetype, qsizetype> trimmedOfSpacesAndTabs(qsizetype from, qsizetype to) const;
    qsizetype runLength(qsizetype index, qsizetype to, char16_t sign) const;
    // The code span's text: line feeds read as spaces, one space at each end
    // removed when both ends have one and something else is inside.
    QString codeSpanText(qsizetype from, qsizetype to) const;

    const MarkdownCharacters &m_characters;
    // Characters made literal by the backslash before them.
    std::vector<bool> m_escaped;
    // For each "[" that can open, the "]" that closes it; -1 otherwise.
    std::vector<qint32> m_closingBracket;
    // For each index, the first line feed at or after it that no backslash
    // escapes (the text's size when there is none).
    std::vector<qint32> m_nextLineFeed;
    // The parentheses opened minus those closed before each index, and the
    // closing parentheses grouped by that balance, in text order.
    std::vector<qint32> m_balance;
    std::unordered_map<qint32, std::vector<qint32>> m_closingByBalance;
    // Where each run of backticks ends, and where the runs of each length
    // start, in text order.
    std::vector<qint32> m_backtickRunEnd;
    std::unordered_map<qint32, std::vector<qint32>> m_backtickRunsByLength;
};

} // namespace tollix
