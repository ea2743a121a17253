#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace tollix {

// A text split once into user-perceived characters, as the Markdown parser
// reads it. A character that is one code unit is also kept as that unit, so
// the grammar's signs are compared cheaply, and a sign joined by a combining
// mark never reads as the sign.
class MarkdownCharacters
{
public:
    MarkdownCharacters() = default;
    explicit MarkdownCharacters(const QString &text);

    qsizetype size() const { return qsizetype(m_units.size()); }
    // The character's code unit, or 0 when it has several.
    char16_t unit(qsizetype index) const { return m_units[size_t(index)]; }
    QStringView at(qsizetype index) const;
    // The characters from ..< to as a string.
    QString text(qsizetype from, qsizetype to) const;
    QString text() const { return m_text; }

    // Appends the characters from ..< to of other.
    void append(const MarkdownCharacters &other, qsizetype from, qsizetype to);
    void appendLineFeed();
    // Appends a character of one code unit that stands alone (below U+0300,
    // no carriage return).
    void appendSingle(char16_t unit);
    void reserve(qsizetype characters);

    // White space, a letter or a number as the character's first code point
    // is one.
    bool isWhitespace(qsizetype index) const;
    bool isLetterOrNumber(qsizetype index) const;
    char32_t firstCodePoint(qsizetype index) const;
    char32_t lastCodePoint(qsizetype index) const;

private:
    QString m_text;
    // Where each character starts in m_text, and one entry for the end.
    std::vector<qsizetype> m_starts{0};
    std::vector<char16_t> m_units;
};

} // namespace tollix
