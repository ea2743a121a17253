#include "trackers/markdown/MarkdownCharacters.h"

#include "model/TextCut.h"

#include <QChar>

namespace tollix {

namespace {

// Below U+0300 every code point but the carriage return is a character of
// its own, whatever stands next to it: none of them extends, joins or
// prefixes another. Between two such units there is always a boundary, so
// only the stretches around other units need ICU's rules.
bool standsAlone(QChar unit)
{
    return unit.unicode() < 0x300 && unit != u'\r';
}

} // namespace

MarkdownCharacters::MarkdownCharacters(const QString &text) : m_text(text)
{
    const qsizetype length = m_text.size();
    m_starts.reserve(size_t(length) + 1);
    m_units.reserve(size_t(length));
    const auto add = [this](qsizetype size) {
        const qsizetype start = m_starts.back();
        m_units.push_back(size == 1 ? m_text.at(start).unicode() : 0);
        m_starts.push_back(start + size);
    };
    qsizetype i = 0;
    while (i < length) {
        if (standsAlone(m_text.at(i)) && (i + 1 == length || standsAlone(m_text.at(i + 1)))) {
            add(1);
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < length && !(standsAlone(m_text.at(end - 1)) && standsAlone(m_text.at(end))))
            ++end;
        for (const QStringView character : characters(QStringView(m_text).mid(i, end - i)))
            add(character.size());
        i = end;
    }
}

QStringView MarkdownCharacters::at(qsizetype index) const
{
    const size_t i = size_t(index);
    return QStringView(m_text).mid(m_starts[i], m_starts[i + 1] - m_starts[i]);
}

QString MarkdownCharacters::text(qsizetype from, qsizetype to) const
{
    if (to <= from)
        return {};
    return m_text.mid(m_starts[size_t(from)], m_starts[size_t(to)] - m_starts[size_t(from)]);
}

void MarkdownCharacters::append(const MarkdownCharacters &other, qsizetype from, qsizetype to)
{
    if (to <= from)
        return;
    const qsizetype shift = m_text.size() - other.m_starts[size_t(from)];
    m_text += QStringView(other.m_text)
                  .mid(other.m_starts[size_t(from)],
                       other.m_starts[size_t(to)] - other.m_starts[size_t(from)]);
    for (qsizetype i = from; i < to; ++i) {
        m_units.push_back(other.m_units[size_t(i)]);
        m_starts.push_back(other.m_starts[size_t(i) + 1] + shift);
    }
}

void MarkdownCharacters::appendLineFeed()
{
    appendSingle(u'\n');
}

void MarkdownCharacters::appendSingle(char16_t unit)
{
    m_text += QChar(unit);
    m_units.push_back(unit);
    m_starts.push_back(m_text.size());
}

void MarkdownCharacters::reserve(qsizetype characters)
{
    m_units.reserve(size_t(characters));
    m_starts.reserve(size_t(characters) + 1);
}

char32_t MarkdownCharacters::firstCodePoint(qsizetype index) const
{
    const QStringView character = at(index);
    if (character.size() >= 2 && character.at(0).isHighSurrogate() &&
        character.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(character.at(0), character.at(1));
    return character.at(0).unicode();
}

char32_t MarkdownCharacters::lastCodePoint(qsizetype index) const
{
    const QStringView character = at(index);
    const qsizetype last = character.size() - 1;
    if (last >= 1 && character.at(last).isLowSurrogate() &&
        character.at(last - 1).isHighSurrogate())
        return QChar::surrogateToUcs4(character.at(last - 1), character.at(last));
    return character.at(last).unicode();
}

bool MarkdownCharacters::isWhitespace(qsizetype index) const
{
    const char16_t single = unit(index);
    if (single == u' ' || single == u'\n')
        return true;
    if (single >= u'!' && single <= u'~')
        return false;
    return QChar::isSpace(firstCodePoint(index));
}

bool MarkdownCharacters::isLetterOrNumber(qsizetype index) const
{
    const char16_t single = unit(index);
    if (single != 0 && single < 0x80)
        return (single >= u'0' && single <= u'9') || (single >= u'a' && single <= u'z') ||
               (single >= u'A' && single <= u'Z');
    return QChar::isLetterOrNumber(firstCodePoint(index));
}

} // namespace tollix
