#include "trackers/markdown/MarkdownBlockReader.h"

#include "trackers/markdown/MarkdownInlineReader.h"

#include <QChar>

namespace tollix {

namespace {

// ICU's "\s": tab, line feed, form feed, carriage return and the separators.
bool isRegexWhitespace(char32_t codePoint)
{
    if (codePoint == u'\t' || codePoint == u'\n' || codePoint == u'\f' || codePoint == u'\r')
        return true;
    switch (QChar::category(codePoint)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// What ICU's "$" may stand before at the end of a text.
bool isLineTerminator(char16_t unit)
{
    return unit == u'\n' || unit == u'\v' || unit == u'\f' || unit == u'\r' || unit == 0x85 ||
           unit == 0x2028 || unit == 0x2029;
}

char16_t asciiLower(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
}

} // namespace

MarkdownBlockReader::MarkdownBlockReader(const QStringList &lines)
{
    qsizetype total = 0;
    for (const QString &line : lines)
        total += line.size() + 1;
    m_characters.reserve(total);
    for (const QString &line : lines) {
        const MarkdownCharacters characters(line);
        const qsizetype begin = m_characters.size();
        m_characters.append(characters, 0, characters.size());
        m_lines.append({begin, m_characters.size()});
        m_characters.appendLineFeed();
    }
}

QList<MarkdownBlock> MarkdownBlockReader::read() const
{
    return parseBlocks(m_lines, 0);
}

std::optional<QString> MarkdownBlockReader::closingFence() const
{
    std::optional<Fence> open;
    parseBlocks(m_lines, 0, &open);
    if (!open)
        return std::nullopt;
    return QString(open->length, QChar(open->sign));
}

QList<MarkdownBlock> MarkdownBlockReader::parseBlocks(const Lines &lines, int depth,
                                                      std::optional<Fence> *openFence) const
{
    const bool nests = depth < maxNesting;
    QList<MarkdownBlock> blocks;
    qsizetype i = 0;
    while (i < lines.size()) {
        const Span line = lines.at(i);
        if (isBlank(line)) {
            ++i;
        } else if (leadingSpaces(line) >= codeIndent) {
            blocks.append(parseIndentedCode(lines, i));
        } else if (const std::optional<Fence> fence = fenceOpening(line)) {
            bool closed = false;
            blocks.append(parseCode(lines, i, *fence, closed));
            if (!closed && openFence)
                *openFence = fence;
        } else if (const std::optional<Heading> heading = headingLine(line)) {
            blocks.append(MarkdownBlock::heading(heading->level, inlines({heading->text})));
            ++i;
        } else if (isThematicBreak(line)) {
            blocks.append(MarkdownBlock::rule());
            ++i;
        } else if (isDetailsTag(line)) {
            ++i;
        } else if (const std::optional<Span> summary = summaryText(line)) {
            MarkdownMarks strong;
            strong.strong = true;
            blocks.append(MarkdownBlock::paragraph(inlines({*summary}, strong)));
            ++i;
        } else if (const std::optional<Span> quoted =
                       nests ? quoteLineContent(line) : std::nullopt) {
            Lines content{*quoted};
            for (++i; i < lines.size(); ++i) {
                const std::optional<Span> next = quoteLineContent(lines.at(i));
                if (!next)
                    break;
                content.append(*next);
            }
            blocks.append(MarkdownBlock::blockquote(parseBlocks(content, depth + 1)));
        } else if (const std::optional<ListMarker> marker =
                       nests ? listMarker(line) : std::nullopt) {
            blocks.append(parseList(lines, i, *marker, depth));
        } else if (isTableStart(lines, i)) {
            blocks.append(parseTable(lines, i));
        } else if (std::optional<MarkdownBlock> paragraph = parseParagraph(lines, i)) {
            blocks.append(std::move(*paragraph));
        }
    }
    return blocks;
}

MarkdownBlock MarkdownBlockReader::parseCode(const Lines &lines, qsizetype &index,
                                             const Fence &fence, bool &closed) const
{
    QStringList code;
    closed = false;
    for (++index; index < lines.size(); ++index) {
        const Span line = lines.at(index);
        if (closesFence(line, fence)) {
            closed = true;
            ++index;
            break;
        }
        const qsizetype drop = std::min<qsizetype>(leadingSpaces(line), fence.indent);
        code.append(m_characters.text(line.begin + drop, line.end));
    }
    return MarkdownBlock::codeBlock(fence.language, code.join(u'\n'));
}

MarkdownBlock MarkdownBlockReader::parseIndentedCode(const Lines &lines, qsizetype &index) const
{
    QStringList code;
    qsizetype kept = 0;
    for (; index < lines.size(); ++index) {
        const Span line = lines.at(index);
        const bool blank = isBlank(line);
        if (!blank && leadingSpaces(line) < codeIndent)
            break;
        code.append(m_characters.text(withoutLeading(line, codeIndent).begin, line.end));
        if (!blank)
            kept = code.size();
    }
    // Blank lines after the last line of code are no part of it.
    code.resize(kept);
    return MarkdownBlock::codeBlock(std::nullopt, code.join(u'\n'));
}

MarkdownBlock MarkdownBlockReader::parseTable(const Lines &lines, qsizetype &index) const
{
    QList<MarkdownBlock::Inlines> header;
    for (const Span cell : tableCells(lines.at(index)))
        header.append(inlines({cell}));
    const qsizetype width = std::max<qsizetype>(header.size(), 1);
    QList<QList<MarkdownBlock::Inlines>> rows;
    for (index += 2; index < lines.size(); ++index) {
        const Span line = lines.at(index);
        if (isBlank(line) || !contains(line, u'|'))
            break;
        QList<Span> cells = tableCells(line);
        QList<MarkdownBlock::Inlines> row;
        for (qsizetype c = 0; c < width; ++c)
            row.append(c < cells.size() ? inlines({cells.at(c)}) : MarkdownBlock::Inlines());
        rows.append(row);
    }
    return MarkdownBlock::table(header, rows);
}

std::optional<MarkdownBlock> MarkdownBlockReader::parseParagraph(const Lines &lines,
                                                                 qsizetype &index) const
{
    QList<Span> text{trimmed(lines.at(index))};
    for (++index; index < lines.size(); ++index) {
        if (const std::optional<int> level = underlineLevel(lines.at(index))) {
            ++index;
            // A heading is one line in every form it is written to.
            return MarkdownBlock::heading(*level, inlines(text, {}, u' '));
        }
        if (isBlank(lines.at(index)) || startsBlock(lines, index))
            break;
        text.append(trimmed(lines.at(index)));
    }
    MarkdownBlock::Inlines content = inlines(text);
    if (content.isEmpty())
        return std::nullopt;
    return MarkdownBlock::paragraph(std::move(content));
}

MarkdownBlock MarkdownBlockReader::parseList(const Lines &lines, qsizetype &index,
                                             const ListMarker &first, int depth) const
{
    QList<Lines> items;
    Lines current{first.content};
    qsizetype contentIndent = first.contentIndent;
    bool afterBlank = false;
    for (++index; index < lines.size(); ++index) {
        const Span line = lines.at(index);
        if (isBlank(line)) {
            current.append(Span{line.begin, line.begin});
            afterBlank = true;
            continue;
        }
        const qsizetype indent = leadingSpaces(line);
        bool nested = indent >= contentIndent;
        if (!isThematicBreak(line)) {
            if (const std::optional<ListMarker> marker = listMarker(line)) {
                if (marker->ordered == first.ordered && marker->sign == first.sign &&
                    indent < contentIndent && indent <= first.indent + 3) {
                    items.append(current);
                    current = {marker->content};
                    contentIndent = marker->contentIndent;
                    afterBlank = false;
                    continue;
                }
                nested = nested || indent > first.indent;
            }
        }
        if (nested) {
            current.append(withoutLeading(line, std::min(indent, contentIndent)));
        } else {
            if (afterBlank || startsBlock(lines, index))
                break;
            current.append(trimmed(line));
        }
        afterBlank = false;
    }
    items.append(current);

    QList<QList<MarkdownBlock>> parsed;
    for (const Lines &item : items)
        parsed.append(parseBlocks(item, depth + 1));
    return MarkdownBlock::list(first.ordered, first.start, parsed);
}

qsizetype MarkdownBlockReader::leadingSpaces(Span line) const
{
    qsizetype p = line.begin;
    while (p < line.end && m_characters.unit(p) == u' ')
        ++p;
    return p - line.begin;
}

bool MarkdownBlockReader::isBlank(Span line) const
{
    return leadingSpaces(line) == line.size();
}

std::optional<MarkdownBlockReader::Fence> MarkdownBlockReader::fenceOpening(Span line) const
{
    const qsizetype indent = leadingSpaces(line);
    if (indent > 3 || indent == line.size())
        return std::nullopt;
    const qsizetype start = line.begin + indent;
    const char16_t sign = m_characters.unit(start);
    if (sign != u'`' && sign != u'~')
        return std::nullopt;
    qsizetype end = start;
    while (end < line.end && m_characters.unit(end) == sign)
        ++end;
    if (end - start < 3)
        return std::nullopt;
    const Span info = trimmed({end, line.end});
    if (sign == u'`' && contains(info, u'`'))
        return std::nullopt;
    Fence fence{int(indent), sign, end - start, std::nullopt};
    if (!info.isEmpty()) {
        qsizetype word = info.begin;
        while (word < info.end && m_characters.unit(word) != u' ')
            ++word;
        fence.language = m_characters.text(info.begin, word);
    }
    return fence;
}

bool MarkdownBlockReader::closesFence(Span line, const Fence &fence) const
{
    const qsizetype indent = leadingSpaces(line);
    if (indent > 3)
        return false;
    qsizetype p = line.begin + indent;
    const qsizetype start = p;
    while (p < line.end && m_characters.unit(p) == fence.sign)
        ++p;
    if (p - start < fence.length)
        return false;
    while (p < line.end && m_characters.unit(p) == u' ')
        ++p;
    return p == line.end;
}

std::optional<MarkdownBlockReader::Heading> MarkdownBlockReader::headingLine(Span line) const
{
    const qsizetype indent = leadingSpaces(line);
    if (indent > 3)
        return std::nullopt;
    const qsizetype start = line.begin + indent;
    qsizetype p = start;
    while (p < line.end && m_characters.unit(p) == u'#')
        ++p;
    const qsizetype level = p - start;
    if (level < 1 || level > 6 || (p < line.end && m_characters.unit(p) != u' '))
        return std::nullopt;
    Span text = trimmed({p, line.end});

    // A closing sequence of "#" after white space (or making up the whole
    // text) goes, as "(^|\s)#+$" finds it; "$" may stand before a final line
    // terminator.
    qsizetype end = text.end;
    if (end > text.begin && m_characters.unit(end - 1) != u'#' &&
        (isLineTerminator(m_characters.unit(end - 1)) || m_characters.at(end - 1) == u"\r\n"))
        --end;
    qsizetype run = end;
    while (run > text.begin && m_characters.unit(run - 1) == u'#')
        --run;
    if (run < end) {
        if (run == text.begin)
            text.end = text.begin;
        else if (isRegexWhitespace(m_characters.lastCodePoint(run - 1)))
            text = trimmed({text.begin, run - 1});
    }
    return Heading{int(level), text};
}

std::optional<int> MarkdownBlockReader::underlineLevel(Span line) const
{
    const qsizetype indent = leadingSpaces(line);
    if (indent > 3 || indent == line.size())
        return std::nullopt;
    const char16_t sign = m_characters.unit(line.begin + indent);
    if (sign != u'=' && sign != u'-')
        return std::nullopt;
    qsizetype p = line.begin + indent;
    while (p < line.end && m_characters.unit(p) == sign)
        ++p;
    while (p < line.end && m_characters.unit(p) == u' ')
        ++p;
    if (p != line.end)
        return std::nullopt;
    return sign == u'=' ? 1 : 2;
}

bool MarkdownBlockReader::isThematicBreak(Span line) const
{
    if (leadingSpaces(line) > 3)
        return false;
    char16_t first = 0;
    qsizetype count = 0;
    for (qsizetype p = line.begin; p < line.end; ++p) {
        const char16_t unit = m_characters.unit(p);
        if (unit == u' ')
            continue;
        if (count == 0) {
            if (unit != u'-' && unit != u'*' && unit != u'_')
                return false;
            first = unit;
        } else if (unit != first) {
            return false;
        }
        ++count;
    }
    return count >= 3;
}

bool MarkdownBlockReader::isDetailsTag(Span line) const
{
    const Span text = trimmed(line);
    const auto is = [&](QLatin1String tag) {
        return text.size() == tag.size() && beginsWith(text, tag);
    };
    return is(QLatin1String("<details>")) || is(QLatin1String("</details>")) ||
           beginsWith(text, QLatin1String("<details "));
}

std::optional<MarkdownBlockReader::Span> MarkdownBlockReader::summaryText(Span line) const
{
    const Span text = trimmed(line);
    if (!beginsWith(text, QLatin1String("<summary>")) ||
        !endsWith(text, QLatin1String("</summary>")) || text.size() < 19)
        return std::nullopt;
    return Span{text.begin + 9, text.end - 10};
}

std::optional<MarkdownBlockReader::Span> MarkdownBlockReader::quoteLineContent(Span line) const
{
    const qsizetype indent = leadingSpaces(line);
    if (indent > 3 || indent == line.size() || m_characters.unit(line.begin + indent) != u'>')
        return std::nullopt;
    qsizetype start = line.begin + indent + 1;
    if (start < line.end && m_characters.unit(start) == u' ')
        ++start;
    return Span{start, line.end};
}

std::optional<MarkdownBlockReader::ListMarker> MarkdownBlockReader::listMarker(Span line) const
{
    const qsizetype indent = leadingSpaces(line);
    const qsizetype start = line.begin + indent;
    if (start >= line.end)
        return std::nullopt;
    ListMarker marker;
    marker.indent = indent;
    qsizetype p = start;
    const char16_t sign = m_characters.unit(p);
    if (sign == u'-' || sign == u'*' || sign == u'+') {
        marker.sign = sign;
        ++p;
    } else {
        while (p < line.end && m_characters.unit(p) >= u'0' && m_characters.unit(p) <= u'9')
            ++p;
        const qsizetype digits = p - start;
        if (digits == 0 || digits > 9 || p >= line.end ||
            (m_characters.unit(p) != u'.' && m_characters.unit(p) != u')'))
            return std::nullopt;
        marker.ordered = true;
        marker.start = m_characters.text(start, p).toInt();
        marker.sign = m_characters.unit(p);
        ++p;
    }
    const qsizetype markerLength = p - start;
    if (p == line.end) {
        marker.contentIndent = indent + markerLength + 1;
        marker.content = Span{p, p};
        return marker;
    }
    if (m_characters.unit(p) != u' ')
        return std::nullopt;
    qsizetype spaces = 0;
    while (p + spaces < line.end && m_characters.unit(p + spaces) == u' ')
        ++spaces;
    const Span rest = trimmed({p + spaces, line.end});
    if (spaces > codeIndent && !rest.isEmpty()) {
        // The item begins with indented code: its content starts one space
        // after the marker.
        marker.contentIndent = indent + markerLength + 1;
        marker.content = Span{p + 1, rest.end};
        return marker;
    }
    marker.contentIndent = indent + markerLength + (spaces > codeIndent ? 1 : spaces);
    marker.content = rest;
    return marker;
}

QList<MarkdownBlockReader::Span> MarkdownBlockReader::tableCells(Span line) const
{
    Span text = trimmed(line);
    if (!text.isEmpty() && m_characters.unit(text.begin) == u'|')
        ++text.begin;
    if (!text.isEmpty() && m_characters.unit(text.end - 1) == u'|' &&
        !(text.size() >= 2 && m_characters.unit(text.end - 2) == u'\\'))
        --text.end;
    QList<Span> cells;
    qsizetype cellStart = text.begin;
    for (qsizetype p = text.begin; p < text.end; ++p) {
        if (m_characters.unit(p) == u'|' &&
            !(p > text.begin && m_characters.unit(p - 1) == u'\\')) {
            cells.append(trimmed({cellStart, p}));
            cellStart = p + 1;
        }
    }
    cells.append(trimmed({cellStart, text.end}));
    return cells;
}

bool MarkdownBlockReader::isTableStart(const Lines &lines, qsizetype index) const
{
    if (index + 1 >= lines.size() || !contains(lines.at(index), u'|'))
        return false;
    const Span separator = trimmed(lines.at(index + 1));
    if (!contains(separator, u'|') || !contains(separator, u'-'))
        return false;
    for (const Span cell : tableCells(separator)) {
        qsizetype p = cell.begin;
        qsizetype end = cell.end;
        if (p < end && m_characters.unit(p) == u':')
            ++p;
        if (end > p && m_characters.unit(end - 1) == u':')
            --end;
        if (p == end)
            return false;
        for (; p < end; ++p)
            if (m_characters.unit(p) != u'-')
                return false;
    }
    return true;
}

bool MarkdownBlockReader::startsBlock(const Lines &lines, qsizetype index) const
{
    const Span line = lines.at(index);
    // Indented lines go on a paragraph; only where a block starts are they
    // code.
    if (leadingSpaces(line) >= codeIndent)
        return false;
    return fenceOpening(line) || headingLine(line) || isThematicBreak(line) || isDetailsTag(line) ||
           summaryText(line) || quoteLineContent(line) || listMarker(line) ||
           isTableStart(lines, index);
}

MarkdownBlockReader::Span MarkdownBlockReader::trimmed(Span span) const
{
    const auto isTrimmed = [this](qsizetype p) {
        const char16_t unit = m_characters.unit(p);
        return unit == u'\t' ||
               (unit != 0 && QChar::category(char32_t(unit)) == QChar::Separator_Space);
    };
    while (span.begin < span.end && isTrimmed(span.begin))
        ++span.begin;
    while (span.end > span.begin && isTrimmed(span.end - 1))
        --span.end;
    return span;
}

MarkdownBlockReader::Span MarkdownBlockReader::withoutLeading(Span span, qsizetype count) const
{
    return Span{std::min(span.begin + count, span.end), span.end};
}

bool MarkdownBlockReader::contains(Span span, char16_t sign) const
{
    for (qsizetype p = span.begin; p < span.end; ++p)
        if (m_characters.unit(p) == sign)
            return true;
    return false;
}

bool MarkdownBlockReader::beginsWith(Span span, QLatin1String text) const
{
    if (span.size() < text.size())
        return false;
    for (qsizetype k = 0; k < text.size(); ++k)
        if (asciiLower(m_characters.unit(span.begin + k)) != char16_t(text.at(k).unicode()))
            return false;
    return true;
}

bool MarkdownBlockReader::endsWith(Span span, QLatin1String text) const
{
    return span.size() >= text.size() && beginsWith({span.end - text.size(), span.end}, text);
}

MarkdownBlock::Inlines MarkdownBlockReader::inlines(const QList<Span> &spans,
                                                    const MarkdownMarks &marks,
                                                    char16_t separator) const
{
    MarkdownCharacters text;
    qsizetype size = 0;
    for (const Span span : spans)
        size += span.size() + 1;
    text.reserve(size);
    for (qsizetype s = 0; s < spans.size(); ++s) {
        if (s > 0)
            text.appendSingle(separator);
        text.append(m_characters, spans.at(s).begin, spans.at(s).end);
    }
    return MarkdownInlineReader(text).read(marks);
}

} // namespace tollix
