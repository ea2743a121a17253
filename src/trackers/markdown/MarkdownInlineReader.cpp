#include "trackers/markdown/MarkdownInlineReader.h"

#include "trackers/markdown/MarkdownParser.h"

#include <algorithm>
#include <array>

namespace tollix {

namespace {

constexpr qint32 unknown = -2;

bool isAsciiPunctuation(char16_t unit)
{
    return (unit >= u'!' && unit <= u'/') || (unit >= u':' && unit <= u'@') ||
           (unit >= u'[' && unit <= u'`') || (unit >= u'{' && unit <= u'~');
}

bool isTrailingURLPunctuation(char16_t unit)
{
    switch (unit) {
    case u'.':
    case u',':
    case u';':
    case u':':
    case u'!':
    case u'?':
    case u')':
    case u'\'':
    case u'"':
    case u'*':
    case u'_':
        return true;
    default:
        return false;
    }
}

void appendText(const QString &text, const MarkdownMarks &marks, QList<MarkdownInline> &out)
{
    if (text.isEmpty())
        return;
    if (!out.isEmpty() && !out.last().isHardBreak() && out.last().marks == marks) {
        out.last().text += text;
        return;
    }
    out.append(MarkdownInline::textRun(text, marks));
}

MarkdownMarks linkedTo(MarkdownMarks marks, const QString &url)
{
    marks.link = url;
    return marks;
}

} // namespace

// One parse of the range from ..< to: remembers, for each delimiter and
// width, where the search for a closing delimiter from each index it passed
// ended, so a later search that reaches an index already walked stops there.
class MarkdownInlineReader::Range
{
public:
    Range(const MarkdownInlineReader &reader, qsizetype from, qsizetype to)
        : m_reader(reader), m_from(from), m_to(to)
    {}

    // The index at which a run of sign that closes width delimiters starts,
    // searching from start; -1 when there is none.
    qsizetype closingDelimiter(qsizetype start, char16_t sign, int width)
    {
        const MarkdownCharacters &characters = m_reader.m_characters;
        // A run right at the start of the search follows no character of its
        // own and so never closes.
        if (start < m_to && characters.unit(start) == sign)
            start += m_reader.runLength(start, m_to, sign);
        std::vector<qint32> &memo = memoFor(sign, width);
        std::vector<qsizetype> walked;
        qsizetype p = start;
        qsizetype found = -1;
        while (p < m_to) {
            const qint32 known = memo[size_t(p - m_from)];
            if (known != unknown) {
                found = known;
                break;
            }
            walked.push_back(p);
            const std::optional<qsizetype> closer = step(p, sign, width);
            if (closer) {
                found = *closer;
                break;
            }
        }
        for (const qsizetype index : walked)
            memo[size_t(index - m_from)] = qint32(found);
        return found;
    }

private:
    // Looks at the character at p: returns where a closing run starts, or
    // moves p past what the search skips.
    std::optional<qsizetype> step(qsizetype &p, char16_t sign, int width) const
    {
        const MarkdownCharacters &characters = m_reader.m_characters;
        const char16_t unit = characters.unit(p);
        if (unit == u'\\') {
            p += 2;
            return std::nullopt;
        }
        if (unit == u'`') {
            const qsizetype run = m_reader.backtickRun(p, m_to);
            const qsizetype close = m_reader.closingBackticks(p + run, run, m_to);
            p = close < 0 ? p + run : close + run;
            return std::nullopt;
        }
        if (unit == u'[') {
            const qsizetype end = m_reader.linkEnd(p, m_to);
            p = end < 0 ? p + 1 : end;
            return std::nullopt;
        }
        if (unit != sign) {
            ++p;
            return std::nullopt;
        }
        const qsizetype run = m_reader.runLength(p, m_to, sign);
        const bool afterWhitespace = characters.isWhitespace(p - 1);
        const bool beforeWord =
            sign == u'_' && p + run < m_to && characters.isLetterOrNumber(p + run);
        if (!afterWhitespace && !beforeWord) {
            if (width == 1 && run == 1)
                return p;
            if (width == 1 && run >= 3)
                return p + run - 1;
            if (width == 2 && run >= 2)
                return p + run - 2;
        }
        p += run;
        return std::nullopt;
    }

    std::vector<qint32> &memoFor(char16_t sign, int width)
    {
        const size_t slot = (sign == u'*' ? 0 : sign == u'_' ? 2 : 4) + size_t(width - 1);
        std::vector<qint32> &memo = m_memos[slot];
        if (memo.empty())
            memo.assign(size_t(m_to - m_from), unknown);
        return memo;
    }

    const MarkdownInlineReader &m_reader;
    qsizetype m_from;
    qsizetype m_to;
    std::array<std::vector<qint32>, 6> m_memos;
};

MarkdownInlineReader::MarkdownInlineReader(const MarkdownCharacters &characters)
    : m_characters(characters)
{
    const qsizetype count = characters.size();
    m_escaped.assign(size_t(count), false);
    m_closingBracket.assign(size_t(count), -1);
    m_nextLineFeed.assign(size_t(count) + 1, qint32(count));
    m_balance.assign(size_t(count) + 1, 0);
    m_backtickRunEnd.assign(size_t(count), -1);

    std::vector<qint32> openBrackets;
    qint32 balance = 0;
    for (qsizetype p = 0; p < count; ++p) {
        m_balance[size_t(p)] = balance;
        const char16_t unit = characters.unit(p);
        if (unit == u'`' && (p == 0 || characters.unit(p - 1) != u'`')) {
            qsizetype end = p;
            while (end < count && characters.unit(end) == u'`')
                ++end;
            for (qsizetype q = p; q < end; ++q)
                m_backtickRunEnd[size_t(q)] = qint32(end);
            m_backtickRunsByLength[qint32(end - p)].push_back(qint32(p));
        }
        if (m_escaped[size_t(p)])
            continue;
        switch (unit) {
        case u'\\':
            if (p + 1 < count)
                m_escaped[size_t(p) + 1] = true;
            break;
        case u'[':
            openBrackets.push_back(qint32(p));
            break;
        case u']':
            if (!openBrackets.empty()) {
                m_closingBracket[size_t(openBrackets.back())] = qint32(p);
                openBrackets.pop_back();
            }
            break;
        case u'(':
            ++balance;
            break;
        case u')':
            m_closingByBalance[balance].push_back(qint32(p));
            --balance;
            break;
        default:
            break;
        }
    }
    m_balance[size_t(count)] = balance;
    for (qsizetype p = count - 1; p >= 0; --p) {
        const bool lineFeed = characters.unit(p) == u'\n' && !m_escaped[size_t(p)];
        m_nextLineFeed[size_t(p)] = lineFeed ? qint32(p) : m_nextLineFeed[size_t(p) + 1];
    }
}

QList<MarkdownInline> MarkdownInlineReader::read(const MarkdownMarks &marks)
{
    QList<MarkdownInline> runs;
    parse(0, m_characters.size(), marks, runs);
    return MarkdownParser::trimHardBreaks(std::move(runs));
}

void MarkdownInlineReader::parse(qsizetype from, qsizetype to, const MarkdownMarks &marks,
                                 QList<MarkdownInline> &out) const
{
    const MarkdownCharacters &chars = m_characters;
    const bool inLinkText = marks.link.has_value();
    Range range(*this, from, to);
    QString pending;
    const auto flush = [&] {
        appendText(pending, marks, out);
        pending.clear();
    };
    const auto literal = [&](qsizetype index) { pending += chars.at(index); };

    qsizetype i = from;
    while (i < to) {
        const char16_t c = chars.unit(i);
        if (c == u'\\') {
            if (i + 1 < to && chars.unit(i + 1) == u'\n') {
                flush();
                out.append(MarkdownInline::hardBreak());
                i += 2;
            } else if (i + 1 < to && isAsciiPunctuation(chars.unit(i + 1))) {
                literal(i + 1);
                i += 2;
            } else {
                literal(i);
                ++i;
            }
        } else if (c == u'\n') {
            flush();
            out.append(MarkdownInline::hardBreak());
            ++i;
        } else if (c == u'`') {
            const qsizetype run = backtickRun(i, to);
            const qsizetype close = i + run < to ? closingBackticks(i + run, run, to) : -1;
            if (close < 0) {
                pending += chars.text(i, i + run);
                i += run;
                continue;
            }
            flush();
            MarkdownMarks code;
            code.code = true;
            code.link = marks.link;
            appendText(codeSpanText(i + run, close), code, out);
            i = close + run;
        } else if (c == u'!' && i + 1 < to && chars.unit(i + 1) == u'[') {
            const std::optional<LinkMatch> image = matchLink(i + 1, to);
            if (!image) {
                literal(i);
                ++i;
                continue;
            }
            flush();
            const auto [lo, hi] = trimmedOfSpacesAndTabs(image->textLo, image->textHi);
            const QString alternative = lo < hi ? chars.text(lo, hi) : image->url;
            appendText(alternative, linkedTo(marks, image->url), out);
            i = image->end;
        } else if (c == u'[') {
            const std::optional<LinkMatch> link = inLinkText ? std::nullopt : matchLink(i, to);
            if (!link) {
                literal(i);
                ++i;
                continue;
            }
            flush();
            if (link->textLo == link->textHi)
                appendText(link->url, linkedTo(marks, link->url), out);
            else
                parse(link->textLo, link->textHi, linkedTo(marks, link->url), out);
            i = link->end;
        } else if (c == u'<' || c == u'h') {
            const std::optional<Autolink> autolink = inLinkText  ? std::nullopt
                                                     : c == u'<' ? matchAngleAutolink(i, to)
                                                                 : matchBareURL(i, from, to);
            if (!autolink) {
                literal(i);
                ++i;
                continue;
            }
            flush();
            appendText(autolink->text, linkedTo(marks, autolink->address), out);
            i = autolink->end;
        } else if (c == u'*' || c == u'_' || c == u'~') {
            const qsizetype run = runLength(i, to, c);
            const auto opens = [&](qsizetype inner) {
                return inner < to && !chars.isWhitespace(inner) &&
                       !(c == u'_' && i >= 1 && chars.isLetterOrNumber(i - 1));
            };
            const int width = c == u'~' || run >= 2 ? 2 : 1;
            MarkdownMarks inner = marks;
            if (run >= width && opens(i + width)) {
                const qsizetype close = range.closingDelimiter(i + width, c, width);
                if (close >= 0) {
                    flush();
                    if (c == u'~')
                        inner.strike = true;
                    else if (width == 2)
                        inner.strong = true;
                    else
                        inner.em = true;
                    parse(i + width, close, inner, out);
                    i = close + width;
                    continue;
                }
            }
            if (c != u'~' && run >= 2 && opens(i + 1)) {
                const qsizetype close = range.closingDelimiter(i + 1, c, 1);
                if (close >= 0) {
                    flush();
                    inner.em = true;
                    parse(i + 1, close, inner, out);
                    i = close + 1;
                    continue;
                }
            }
            pending += chars.text(i, i + run);
            i += run;
        } else {
            literal(i);
            ++i;
        }
    }
    flush();
}

qsizetype MarkdownInlineReader::runLength(qsizetype index, qsizetype to, char16_t sign) const
{
    qsizetype end = index;
    while (end < to && m_characters.unit(end) == sign)
        ++end;
    return end - index;
}

qsizetype MarkdownInlineReader::backtickRun(qsizetype index, qsizetype to) const
{
    return std::min<qsizetype>(m_backtickRunEnd[size_t(index)], to) - index;
}

qsizetype MarkdownInlineReader::closingBackticks(qsizetype from, qsizetype count,
                                                 qsizetype to) const
{
    const auto runs = m_backtickRunsByLength.find(qint32(count));
    if (runs == m_backtickRunsByLength.end())
        return -1;
    const auto next = std::lower_bound(runs->second.begin(), runs->second.end(), qint32(from));
    if (next == runs->second.end() || *next + count > to)
        return -1;
    return *next;
}

QString MarkdownInlineReader::codeSpanText(qsizetype from, qsizetype to) const
{
    const auto isSpace = [this](qsizetype i) {
        const char16_t unit = m_characters.unit(i);
        return unit == u' ' || unit == u'\n';
    };
    bool hasOther = false;
    for (qsizetype i = from; i < to && !hasOther; ++i)
        hasOther = !isSpace(i);
    if (to - from >= 2 && isSpace(from) && isSpace(to - 1) && hasOther) {
        ++from;
        --to;
    }
    QString text = m_characters.text(from, to);
    text.replace(u'\n', u' ');
    return text;
}

std::pair<qsizetype, qsizetype> MarkdownInlineReader::trimmedOfSpacesAndTabs(qsizetype from,
                                                                             qsizetype to) const
{
    const auto isBlank = [this](qsizetype i) {
        const char16_t unit = m_characters.unit(i);
        return unit == u' ' || unit == u'\t';
    };
    while (from < to && isBlank(from))
        ++from;
    while (to > from && isBlank(to - 1))
        --to;
    return {from, to};
}

qsizetype MarkdownInlineReader::closingParenthesis(qsizetype from, qsizetype to) const
{
    const auto closers = m_closingByBalance.find(m_balance[size_t(from)]);
    if (closers == m_closingByBalance.end())
        return -1;
    const auto next =
        std::lower_bound(closers->second.begin(), closers->second.end(), qint32(from));
    if (next == closers->second.end() || *next >= to || *next > m_nextLineFeed[size_t(from)])
        return -1;
    return *next;
}

QString MarkdownInlineReader::linkAddress(qsizetype from, qsizetype to) const
{
    const auto [lo, hi] = trimmedOfSpacesAndTabs(from, to);
    if (lo == hi)
        return {};
    qsizetype end = hi;
    qsizetype start = lo;
    const auto first = [&](char16_t sign, qsizetype begin) {
        for (qsizetype i = begin; i < hi; ++i)
            if (m_characters.unit(i) == sign)
                return i;
        return qsizetype(-1);
    };
    if (m_characters.unit(lo) == u'<' && first(u'>', lo + 1) >= 0) {
        start = lo + 1;
        end = first(u'>', lo + 1);
    } else if (const qsizetype space = first(u' ', lo); space >= 0) {
        end = space;
    }
    return m_characters.text(start, end);
}

qsizetype MarkdownInlineReader::linkEnd(qsizetype open, qsizetype to) const
{
    if (open >= to)
        return -1;
    const qsizetype close = m_closingBracket[size_t(open)];
    if (close < 0 || close >= to || close + 2 >= to || m_characters.unit(close + 1) != u'(')
        return -1;
    const qsizetype parenthesis = closingParenthesis(close + 2, to);
    if (parenthesis < 0)
        return -1;
    return parenthesis + 1;
}

std::optional<MarkdownInlineReader::LinkMatch> MarkdownInlineReader::matchLink(qsizetype open,
                                                                               qsizetype to) const
{
    const qsizetype end = linkEnd(open, to);
    if (end < 0)
        return std::nullopt;
    const qsizetype close = m_closingBracket[size_t(open)];
    return LinkMatch{open + 1, close, linkAddress(close + 2, end - 1), end};
}

std::optional<MarkdownInlineReader::Autolink>
MarkdownInlineReader::matchAngleAutolink(qsizetype open, qsizetype to) const
{
    if (open + 1 >= to)
        return std::nullopt;
    qsizetype close = open + 1;
    while (close < to && m_characters.unit(close) != u'>') {
        if (m_characters.isWhitespace(close) || m_characters.unit(close) == u'<')
            return std::nullopt;
        ++close;
    }
    if (close >= to)
        return std::nullopt;
    const QString address = m_characters.text(open + 1, close);
    if (address.startsWith(QLatin1String("http://")) ||
        address.startsWith(QLatin1String("https://")) ||
        address.startsWith(QLatin1String("mailto:")))
        return Autolink{address, address, close + 1};
    if (isMailAddress(open + 1, close))
        return Autolink{address, QStringLiteral("mailto:") + address, close + 1};
    return std::nullopt;
}

bool MarkdownInlineReader::isMailAddress(qsizetype from, qsizetype to) const
{
    const auto isAlphanumeric = [](char16_t unit) {
        return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
               (unit >= u'0' && unit <= u'9');
    };
    const auto isLocal = [&](char16_t unit) {
        return isAlphanumeric(unit) ||
               (unit != 0 && QLatin1String(".!#$%&'*+/=?^_`{|}~-").contains(QChar(unit)));
    };
    qsizetype p = from;
    while (p < to && isLocal(m_characters.unit(p)))
        ++p;
    if (p == from || p >= to || m_characters.unit(p) != u'@')
        return false;
    // Labels of letters, digits and hyphens, 1 to 63 long, neither starting
    // nor ending with a hyphen, separated by dots.
    qsizetype label = ++p;
    for (; p <= to; ++p) {
        const char16_t unit = p < to ? m_characters.unit(p) : u'.';
        if (unit == u'.') {
            const qsizetype length = p - label;
            if (length < 1 || length > 63 || m_characters.unit(label) == u'-' ||
                m_characters.unit(p - 1) == u'-')
                return false;
            label = p + 1;
        } else if (!isAlphanumeric(unit) && unit != u'-') {
            return false;
        }
    }
    return true;
}

std::optional<MarkdownInlineReader::Autolink>
MarkdownInlineReader::matchBareURL(qsizetype start, qsizetype from, qsizetype to) const
{
    const MarkdownCharacters &chars = m_characters;
    if (start > from && !chars.isWhitespace(start - 1) && chars.unit(start - 1) != u'(')
        return std::nullopt;
    const auto startsWith = [&](QLatin1String scheme) {
        if (start + scheme.size() > to)
            return false;
        for (qsizetype k = 0; k < scheme.size(); ++k)
            if (chars.unit(start + k) != char16_t(scheme.at(k).unicode()))
                return false;
        return true;
    };
    if (!startsWith(QLatin1String("https://")) && !startsWith(QLatin1String("http://")))
        return std::nullopt;
    qsizetype end = start;
    while (end < to && !chars.isWhitespace(end) && chars.unit(end) != u'<')
        ++end;
    while (end > start && isTrailingURLPunctuation(chars.unit(end - 1)))
        --end;
    if (end - start <= 8)
        return std::nullopt;
    const QString address = chars.text(start, end);
    return Autolink{address, address, end};
}

} // namespace tollix
