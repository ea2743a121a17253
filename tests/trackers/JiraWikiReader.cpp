#include "trackers/JiraWikiReader.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace tollix::test {

namespace {

// The marks in force while reading text: those the document format knows,
// and the names of others.
struct Marks
{
    MarkdownMarks known;
    QStringList others;
};

ADFNode node(const QString &type)
{
    ADFNode made;
    made.type = type;
    return made;
}

ADFNode withContent(const QString &type, QList<ADFNode> content)
{
    ADFNode made = node(type);
    made.content = std::move(content);
    made.hasContent = true;
    return made;
}

ADFNode textNode(const QString &text, const Marks &marks)
{
    ADFNode made = node(QStringLiteral("text"));
    made.text = text;
    QList<ADFMark> list = ADFNode::adfMarks(marks.known);
    for (const QString &other : marks.others)
        list.append({other, std::nullopt});
    if (!list.isEmpty())
        made.marks = list;
    return made;
}

bool isWordCharacter(const QString &text, qsizetype at)
{
    return at >= 0 && at < text.size() && text.at(at).isLetterOrNumber();
}

bool isSpaceAt(const QString &text, qsizetype at)
{
    return at < 0 || at >= text.size() || text.at(at).isSpace();
}

// marks with the phrase sign's effect added.
Marks withSign(Marks marks, const QString &sign)
{
    if (sign == u"*")
        marks.known.strong = true;
    else if (sign == u"_")
        marks.known.em = true;
    else if (sign == u"-")
        marks.known.strike = true;
    else if (sign == u"+")
        marks.others.append(QStringLiteral("underline"));
    else if (sign == u"^")
        marks.others.append(QStringLiteral("superscript"));
    else if (sign == u"~")
        marks.others.append(QStringLiteral("subscript"));
    else
        marks.others.append(QStringLiteral("citation"));
    return marks;
}

// The inline text of one block, read between two positions.
class InlineReader
{
public:
    explicit InlineReader(QString text) : m_text(std::move(text)) {}

    QList<ADFNode> read(qsizetype from, qsizetype to, const Marks &marks) const
    {
        QList<ADFNode> out;
        QString pending;
        const auto flush = [&] {
            if (!pending.isEmpty())
                out.append(textNode(pending, marks));
            pending.clear();
        };
        qsizetype at = from;
        while (at < to) {
            const QChar c = m_text.at(at);
            if (c == u'\\') {
                if (at + 1 < to && m_text.at(at + 1) == u'\\') {
                    flush();
                    out.append(node(QStringLiteral("hardBreak")));
                    at += 2;
                } else if (at + 1 < to) {
                    pending += m_text.at(at + 1);
                    at += 2;
                } else {
                    pending += c;
                    ++at;
                }
                continue;
            }
            if (c == u'\n') {
                flush();
                out.append(node(QStringLiteral("hardBreak")));
                ++at;
                continue;
            }
            if (c == u'&') {
                static const QRegularExpression entity(QStringLiteral("&#([0-9]{1,6});"));
                const QRegularExpressionMatch match =
                    entity.match(m_text, at, QRegularExpression::NormalMatch,
                                 QRegularExpression::AnchorAtOffsetMatchOption);
                if (match.hasMatch() && match.capturedEnd() <= to) {
                    const char32_t code = match.captured(1).toUInt();
                    pending += QString::fromUcs4(&code, 1);
                    at = match.capturedEnd();
                    continue;
                }
            }
            if (m_text.mid(at, 2) == u"{{") {
                const qsizetype close = find(QStringLiteral("}}"), at + 2, to);
                if (close >= 0) {
                    flush();
                    Marks code = marks;
                    code.known.code = true;
                    out.append(read(at + 2, close, code));
                    at = close + 2;
                    continue;
                }
            }
            if (c == u'{') {
                static const QRegularExpression braced(QStringLiteral(R"(\{([*_\-+^~])\})"));
                const QRegularExpressionMatch match =
                    braced.match(m_text, at, QRegularExpression::NormalMatch,
                                 QRegularExpression::AnchorAtOffsetMatchOption);
                if (match.hasMatch()) {
                    const qsizetype close = find(match.captured(), at + 3, to);
                    if (close > at + 3) {
                        flush();
                        out.append(read(at + 3, close, withSign(marks, match.captured(1))));
                        at = close + 3;
                        continue;
                    }
                }
                static const QRegularExpression macro(QStringLiteral(R"(\{([A-Za-z]+)[^}]*\})"));
                const QRegularExpressionMatch named =
                    macro.match(m_text, at, QRegularExpression::NormalMatch,
                                QRegularExpression::AnchorAtOffsetMatchOption);
                if (named.hasMatch() && named.capturedEnd() <= to) {
                    flush();
                    out.append(node(QStringLiteral("macro:") + named.captured(1)));
                    at = named.capturedEnd();
                    continue;
                }
            }
            if (c == u'[') {
                const qsizetype close = find(QStringLiteral("]"), at + 1, to);
                if (close > at + 1) {
                    flush();
                    out.append(link(at + 1, close, marks));
                    at = close + 1;
                    continue;
                }
            }
            if (c == u'!' && !isSpaceAt(m_text, at + 1)) {
                const qsizetype close = imageEnd(at + 1, to);
                if (close >= 0) {
                    flush();
                    out.append(node(QStringLiteral("image")));
                    at = close + 1;
                    continue;
                }
            }
            const QString sign = m_text.mid(at, 2) == u"??" ? QStringLiteral("??") : QString(c);
            if (QStringLiteral("*_-+^~").contains(c) || sign == u"??") {
                const qsizetype close = phraseEnd(sign, at, to);
                if (close >= 0) {
                    flush();
                    out.append(read(at + sign.size(), close, withSign(marks, sign)));
                    at = close + sign.size();
                    continue;
                }
            }
            static const QRegularExpression icon(
                QStringLiteral(
                    R"([:;][()PD]|\((y|n|i|x|/|!|\+|-|\?|on|off|\*[rgby]?|flag|flagoff)\))"),
                QRegularExpression::CaseInsensitiveOption);
            if (const QRegularExpressionMatch match =
                    icon.match(m_text, at, QRegularExpression::NormalMatch,
                               QRegularExpression::AnchorAtOffsetMatchOption);
                match.hasMatch() && match.capturedEnd() <= to) {
                flush();
                out.append(node(QStringLiteral("emoticon")));
                at = match.capturedEnd();
                continue;
            }
            if (c == u'-' && isSpaceAt(m_text, at - 1)) {
                const bool em = m_text.mid(at, 3) == u"---" && isSpaceAt(m_text, at + 3);
                const bool en = !em && m_text.mid(at, 2) == u"--" && isSpaceAt(m_text, at + 2);
                if (em || en) {
                    pending += em ? QChar(0x2014) : QChar(0x2013);
                    at += em ? 3 : 2;
                    continue;
                }
            }
            pending += c;
            ++at;
        }
        flush();
        return out;
    }

private:
    // Where token next stands between from and to on the same line,
    // skipping escaped signs, or -1.
    qsizetype find(const QString &token, qsizetype from, qsizetype to) const
    {
        for (qsizetype at = from; at + token.size() <= to; ++at) {
            if (m_text.at(at) == u'\n')
                return -1;
            if (m_text.at(at) == u'\\') {
                ++at;
                continue;
            }
            if (m_text.mid(at, token.size()) == token)
                return at;
        }
        return -1;
    }

    // The closing sign of a phrase opened at open, or -1: a phrase opens
    // where no letter or digit stands before its sign and no space after,
    // and closes at a sign with no space before and no letter or digit
    // after. Monospace and links inside are skipped whole.
    qsizetype phraseEnd(const QString &sign, qsizetype open, qsizetype to) const
    {
        if (isWordCharacter(m_text, open - 1) || isSpaceAt(m_text, open + sign.size()))
            return -1;
        for (qsizetype at = open + sign.size() + 1; at + sign.size() <= to; ++at) {
            const QChar c = m_text.at(at);
            if (c == u'\n')
                return -1;
            if (c == u'\\') {
                ++at;
                continue;
            }
            if (m_text.mid(at, 2) == u"{{") {
                const qsizetype close = find(QStringLiteral("}}"), at + 2, to);
                if (close >= 0)
                    at = close + 1;
                continue;
            }
            if (c == u'[') {
                const qsizetype close = find(QStringLiteral("]"), at + 1, to);
                if (close >= 0)
                    at = close;
                continue;
            }
            if (m_text.mid(at, sign.size()) == sign && !isSpaceAt(m_text, at - 1) &&
                !isWordCharacter(m_text, at + sign.size()))
                return at;
        }
        return -1;
    }

    // The mark that closes an image opened before from, or -1: one on the
    // same line with no space before it.
    qsizetype imageEnd(qsizetype from, qsizetype to) const
    {
        for (qsizetype at = from; at < to; ++at) {
            const QChar c = m_text.at(at);
            if (c == u'\n')
                return -1;
            if (c == u'\\') {
                ++at;
                continue;
            }
            if (c == u'!' && !isSpaceAt(m_text, at - 1))
                return at;
        }
        return -1;
    }

    // A link's nodes from the text between its brackets.
    QList<ADFNode> link(qsizetype from, qsizetype to, const Marks &marks) const
    {
        const qsizetype bar = find(QStringLiteral("|"), from, to);
        const qsizetype targetFrom = bar >= 0 ? bar + 1 : from;
        const QString target = m_text.mid(targetFrom, to - targetFrom).trimmed();
        if (target.startsWith(u'~'))
            return {node(QStringLiteral("mention"))};
        if (target.startsWith(u'^'))
            return {node(QStringLiteral("attachment"))};
        static const QRegularExpression web(QStringLiteral("^(https?://|mailto:)"),
                                            QRegularExpression::CaseInsensitiveOption);
        if (!web.match(target).hasMatch())
            return {node(QStringLiteral("wikiLink"))};
        Marks linked = marks;
        linked.known.link = target;
        if (bar < 0)
            return {textNode(target, linked)};
        return read(from, bar, linked);
    }

    QString m_text;
};

QList<ADFNode> inlines(const QString &text)
{
    return InlineReader(text).read(0, text.size(), {});
}

ADFNode paragraph(const QString &text)
{
    return withContent(QStringLiteral("paragraph"), inlines(text));
}

ADFNode codeBlock(QString body)
{
    if (body.endsWith(u'\n'))
        body.chop(1);
    ADFNode made = node(QStringLiteral("codeBlock"));
    if (!body.isEmpty()) {
        ADFNode text = node(QStringLiteral("text"));
        text.text = body;
        made.content = {text};
        made.hasContent = true;
    }
    return made;
}

struct ListLine
{
    QString signs;
    QString text;
};

// The list whose items' signs are depth long, from the line at next on.
ADFNode list(const QList<ListLine> &lines, qsizetype &next, qsizetype depth)
{
    const QChar kind = lines.at(next).signs.at(depth - 1);
    QList<ADFNode> items;
    while (next < lines.size() && lines.at(next).signs.size() >= depth &&
           lines.at(next).signs.at(depth - 1) == kind) {
        const ListLine &line = lines.at(next);
        if (line.signs.size() == depth) {
            items.append(withContent(QStringLiteral("listItem"), {paragraph(line.text)}));
            ++next;
            continue;
        }
        if (items.isEmpty())
            items.append(withContent(QStringLiteral("listItem"), {paragraph({})}));
        items.last().content.append(list(lines, next, depth + 1));
    }
    return withContent(kind == u'#' ? QStringLiteral("orderedList") : QStringLiteral("bulletList"),
                       std::move(items));
}

// The cells of one table row: a cell ends at every pipe outside a link.
ADFNode tableRow(const QString &line)
{
    QList<ADFNode> cells;
    qsizetype at = 0;
    while (at < line.size() && line.at(at) == u'|') {
        const bool header = line.mid(at, 2) == u"||";
        at += header ? 2 : 1;
        const qsizetype start = at;
        int brackets = 0;
        for (; at < line.size(); ++at) {
            const QChar c = line.at(at);
            if (c == u'\\' && at + 1 < line.size() && line.at(at + 1) != u'|') {
                ++at;
                continue;
            }
            if (c == u'[')
                ++brackets;
            else if (c == u']' && brackets > 0)
                --brackets;
            else if (c == u'|' && brackets == 0)
                break;
        }
        const QString content = line.mid(start, at - start).trimmed();
        if (at >= line.size() && content.isEmpty())
            break;
        cells.append(
            withContent(header ? QStringLiteral("tableHeader") : QStringLiteral("tableCell"),
                        {paragraph(content)}));
    }
    return withContent(QStringLiteral("tableRow"), std::move(cells));
}

QList<ADFNode> blocks(const QString &text);

// Where the first of tag stands in text from from on, or text's end.
qsizetype tagAt(const QString &text, const QString &tag, qsizetype from)
{
    const qsizetype at = text.indexOf(tag, from, Qt::CaseInsensitive);
    return at < 0 ? text.size() : at;
}

qsizetype afterLineFeed(const QString &text, qsizetype at)
{
    return at < text.size() && text.at(at) == u'\n' ? at + 1 : at;
}

QList<ADFNode> blocks(const QString &text)
{
    static const QRegularExpression codeOpening(QStringLiteral(R"(^\{(code|noformat)(:[^}]*)?\})"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression heading(QStringLiteral(R"(^\s*h([1-6])\.\s+(.*)$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression quoteLine(QStringLiteral(R"(^\s*bq\.\s+(.*)$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rule(QStringLiteral(R"(^\s*----\s*$)"));
    static const QRegularExpression listLine(QStringLiteral(R"(^\s*([*#]+|-)\s+(.*)$)"));

    QList<ADFNode> made;
    QStringList paragraphLines;
    const auto endParagraph = [&] {
        if (paragraphLines.isEmpty())
            return;
        const ADFNode read = paragraph(paragraphLines.join(u'\n'));
        if (!read.content.isEmpty())
            made.append(read);
        paragraphLines.clear();
    };
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf(u'\n', at);
        if (end < 0)
            end = text.size();
        const QString line = text.mid(at, end - at);
        if (line.trimmed().isEmpty()) {
            endParagraph();
            at = end + 1;
            continue;
        }
        if (const QRegularExpressionMatch code = codeOpening.match(line); code.hasMatch()) {
            endParagraph();
            const QString closing = u'{' + code.captured(1) + u'}';
            const qsizetype bodyStart = afterLineFeed(text, at + code.capturedLength());
            const qsizetype close = tagAt(text, closing, bodyStart);
            made.append(codeBlock(text.mid(bodyStart, close - bodyStart)));
            at = afterLineFeed(text, std::min(text.size(), close + closing.size()));
            continue;
        }
        if (line.startsWith(QLatin1String("{quote}"), Qt::CaseInsensitive)) {
            endParagraph();
            const QString tag = QStringLiteral("{quote}");
            const qsizetype bodyStart = afterLineFeed(text, at + tag.size());
            const qsizetype close = tagAt(text, tag, bodyStart);
            QList<ADFNode> content = blocks(text.mid(bodyStart, close - bodyStart));
            if (content.isEmpty())
                content.append(paragraph({}));
            made.append(withContent(QStringLiteral("blockquote"), std::move(content)));
            at = afterLineFeed(text, std::min(text.size(), close + tag.size()));
            continue;
        }
        if (const QRegularExpressionMatch title = heading.match(line); title.hasMatch()) {
            endParagraph();
            ADFNode read = withContent(QStringLiteral("heading"), inlines(title.captured(2)));
            read.attrs = ADFAttributes{{QStringLiteral("level"), title.captured(1).toInt()}};
            made.append(read);
        } else if (const QRegularExpressionMatch quoted = quoteLine.match(line);
                   quoted.hasMatch()) {
            endParagraph();
            made.append(withContent(QStringLiteral("blockquote"), {paragraph(quoted.captured(1))}));
        } else if (rule.match(line).hasMatch()) {
            endParagraph();
            made.append(node(QStringLiteral("rule")));
        } else if (listLine.match(line).hasMatch()) {
            endParagraph();
            QList<ListLine> lines;
            for (;;) {
                const QRegularExpressionMatch item = listLine.match(text.mid(at, end - at));
                if (!item.hasMatch())
                    break;
                lines.append({item.captured(1), item.captured(2)});
                at = end + 1;
                if (at >= text.size())
                    break;
                end = text.indexOf(u'\n', at);
                if (end < 0)
                    end = text.size();
            }
            for (qsizetype next = 0; next < lines.size();)
                made.append(list(lines, next, 1));
            continue;
        } else if (line.startsWith(u'|')) {
            endParagraph();
            QList<ADFNode> rows;
            while (at < text.size() && text.at(at) == u'|') {
                rows.append(tableRow(text.mid(at, end - at)));
                at = end + 1;
                if (at >= text.size())
                    break;
                end = text.indexOf(u'\n', at);
                if (end < 0)
                    end = text.size();
            }
            made.append(withContent(QStringLiteral("table"), std::move(rows)));
            continue;
        } else {
            paragraphLines.append(line);
        }
        at = end + 1;
    }
    endParagraph();
    return made;
}

// text split into its leading spaces, the rest and its trailing spaces,
// with emphasis taken from the spaces, where no one sees it.
QList<ADFNode> withPlainSpaces(const ADFNode &text)
{
    const QString whole = *text.text;
    qsizetype first = 0;
    while (first < whole.size() && whole.at(first).isSpace())
        ++first;
    qsizetype last = whole.size();
    while (last > first && whole.at(last - 1).isSpace())
        --last;
    ADFNode spaces = text;
    if (spaces.marks) {
        spaces.marks->removeIf([](const ADFMark &mark) {
            return mark.type == u"strong" || mark.type == u"em" || mark.type == u"strike";
        });
        if (spaces.marks->isEmpty())
            spaces.marks.reset();
    }
    ADFNode before = spaces;
    before.text = whole.left(first);
    ADFNode core = text;
    core.text = whole.mid(first, last - first);
    ADFNode after = spaces;
    after.text = whole.mid(last);
    return {before, core, after};
}

// runs without the spaces at either side of a line break, which no one
// sees.
QList<ADFNode> withoutSpacesAtBreaks(QList<ADFNode> runs)
{
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (!runs.at(i).text)
            continue;
        QString &text = *runs[i].text;
        if (i > 0 && runs.at(i - 1).type == u"hardBreak")
            while (text.startsWith(u' '))
                text.remove(0, 1);
        if (i + 1 < runs.size() && runs.at(i + 1).type == u"hardBreak")
            while (text.endsWith(u' '))
                text.chop(1);
    }
    runs.removeIf([](const ADFNode &run) { return run.text && run.text->isEmpty(); });
    return runs;
}

// A list item's content with its paragraphs joined by line breaks into the
// first, as the notation writes a list item's text on its one line.
QList<ADFNode> withOneParagraph(QList<ADFNode> content)
{
    qsizetype first = -1;
    QList<ADFNode> others;
    for (ADFNode &child : content) {
        if (child.type != u"paragraph") {
            others.append(std::move(child));
            continue;
        }
        if (first < 0) {
            first = others.size();
            others.append(std::move(child));
            continue;
        }
        QList<ADFNode> &joined = others[first].content;
        ADFNode lineBreak;
        lineBreak.type = QStringLiteral("hardBreak");
        if (!joined.isEmpty() && !child.content.isEmpty())
            joined.append(lineBreak);
        joined.append(child.content);
    }
    return others;
}

} // namespace

ADFNode readWikiMarkup(const QString &wiki)
{
    ADFNode doc = withContent(QStringLiteral("doc"), blocks(wiki));
    doc.version = 1;
    return doc;
}

ADFNode comparable(ADFNode node)
{
    if (node.text)
        node.text->remove(QChar(0x200B));
    const QString type = node.type;
    if (type == u"codeBlock" || type == u"table" || type == u"orderedList")
        node.attrs.reset();
    if (node.marks) {
        for (ADFMark &mark : *node.marks) {
            if (mark.type != u"link" || !mark.attrs)
                continue;
            const QString href = std::get<QString>(mark.attrs->value(QStringLiteral("href")));
            mark.attrs->insert(QStringLiteral("href"), QUrl::fromPercentEncoding(href.toUtf8()));
        }
    }
    QList<ADFNode> pieces;
    for (const ADFNode &each : std::as_const(node.content)) {
        const ADFNode child = comparable(each);
        if (child.text && type != u"codeBlock")
            pieces.append(withPlainSpaces(child));
        else
            pieces.append(child);
    }
    QList<ADFNode> content;
    for (ADFNode &child : pieces) {
        if (child.text && child.text->isEmpty())
            continue;
        if (child.text && !content.isEmpty() && content.last().text &&
            content.last().marks == child.marks) {
            *content.last().text += *child.text;
            continue;
        }
        content.append(std::move(child));
    }
    if (type == u"paragraph" || type == u"heading") {
        while (!content.isEmpty() && content.first().type == u"hardBreak")
            content.removeFirst();
        while (!content.isEmpty() && content.last().type == u"hardBreak")
            content.removeLast();
    }
    if (type == u"listItem")
        content = withOneParagraph(std::move(content));
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content.at(i).type == u"paragraph")
            content[i].content = withoutSpacesAtBreaks(content.at(i).content);
    }
    node.content = std::move(content);
    return node;
}

} // namespace tollix::test
