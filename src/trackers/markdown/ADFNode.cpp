#include "trackers/markdown/ADFNode.h"

#include <algorithm>

namespace tollix {

namespace {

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

ADFNode paragraphOf(QList<ADFNode> content)
{
    return withContent(QStringLiteral("paragraph"), std::move(content));
}

bool startsWithParagraphOrCode(const QList<ADFNode> &content)
{
    return !content.isEmpty() && (content.first().type == QLatin1String("paragraph") ||
                                  content.first().type == QLatin1String("codeBlock"));
}

ADFNode listItem(const QList<MarkdownBlock> &blocks)
{
    QList<ADFNode> content;
    for (const MarkdownBlock &block : blocks)
        content.append(ADFNode::nestedBlockNodes(block));
    if (!startsWithParagraphOrCode(content))
        content.prepend(paragraphOf({}));
    return withContent(QStringLiteral("listItem"), std::move(content));
}

ADFNode listNode(const MarkdownBlock &list)
{
    QList<ADFNode> items;
    for (const QList<MarkdownBlock> &item : list.items)
        items.append(listItem(item));
    ADFNode made =
        withContent(list.ordered ? QStringLiteral("orderedList") : QStringLiteral("bulletList"),
                    std::move(items));
    if (list.ordered)
        made.attrs = ADFAttributes{{QStringLiteral("order"), std::max(list.start, 0)}};
    return made;
}

ADFNode codeNode(const MarkdownBlock &code)
{
    ADFNode made = node(QStringLiteral("codeBlock"));
    if (code.language && !code.language->isEmpty())
        made.attrs = ADFAttributes{{QStringLiteral("language"), *code.language}};
    QString text = code.text;
    while (text.endsWith(u'\n'))
        text.chop(1);
    if (!text.isEmpty()) {
        ADFNode run = node(QStringLiteral("text"));
        run.text = text;
        made.content = {run};
        made.hasContent = true;
    }
    return made;
}

QList<ADFNode> quoteContent(const MarkdownBlock &quote)
{
    QList<ADFNode> content;
    for (const MarkdownBlock &child : quote.children)
        content.append(ADFNode::nestedBlockNodes(child));
    return content;
}

ADFNode tableRow(const QList<MarkdownBlock::Inlines> &cells, const QString &cellType)
{
    QList<ADFNode> content;
    for (const MarkdownBlock::Inlines &cell : cells)
        content.append(withContent(cellType, {paragraphOf(ADFNode::inlineNodes(cell))}));
    return withContent(QStringLiteral("tableRow"), std::move(content));
}

bool hasText(const QList<MarkdownBlock::Inlines> &cells)
{
    return std::any_of(cells.begin(), cells.end(), [](const MarkdownBlock::Inlines &cell) {
        return !ADFNode::inlineNodes(cell).isEmpty();
    });
}

QList<ADFNode> tableNodes(const MarkdownBlock &table)
{
    QList<ADFNode> rows;
    if (hasText(table.header))
        rows.append(tableRow(table.header, QStringLiteral("tableHeader")));
    for (const QList<MarkdownBlock::Inlines> &row : table.rows)
        rows.append(tableRow(row, QStringLiteral("tableCell")));
    if (rows.isEmpty())
        return {};
    ADFNode made = withContent(QStringLiteral("table"), std::move(rows));
    made.attrs = ADFAttributes{{QStringLiteral("isNumberColumnEnabled"), false},
                               {QStringLiteral("layout"), QStringLiteral("default")}};
    return {made};
}

// A table inside a list item or a quote, where the format allows none: one
// paragraph per row, its cells separated by a middle dot.
QList<ADFNode> tableAsParagraphs(const MarkdownBlock &table)
{
    QList<QList<MarkdownBlock::Inlines>> rows{table.header};
    rows.append(table.rows);
    QList<ADFNode> paragraphs;
    for (const QList<MarkdownBlock::Inlines> &row : rows) {
        QList<ADFNode> content;
        for (const MarkdownBlock::Inlines &cell : row) {
            const QList<ADFNode> nodes = ADFNode::inlineNodes(cell);
            if (nodes.isEmpty())
                continue;
            if (!content.isEmpty()) {
                ADFNode separator = node(QStringLiteral("text"));
                separator.text = QStringLiteral(" · ");
                content.append(separator);
            }
            content.append(nodes);
        }
        if (!content.isEmpty())
            paragraphs.append(paragraphOf(std::move(content)));
    }
    return paragraphs;
}

} // namespace

void ADFNode::writeJson(QByteArray &out) const
{
    out += "{\"type\":";
    writeJsonString(out, type);
    if (version)
        out += ",\"version\":" + QByteArray::number(*version);
    if (attrs) {
        out += ",\"attrs\":";
        writeJsonAttributes(out, *attrs);
    }
    if (hasContent) {
        out += ",\"content\":[";
        for (qsizetype i = 0; i < content.size(); ++i) {
            if (i > 0)
                out += ',';
            content.at(i).writeJson(out);
        }
        out += ']';
    }
    if (text) {
        out += ",\"text\":";
        writeJsonString(out, *text);
    }
    if (marks) {
        out += ",\"marks\":[";
        for (qsizetype i = 0; i < marks->size(); ++i) {
            if (i > 0)
                out += ',';
            marks->at(i).writeJson(out);
        }
        out += ']';
    }
    out += '}';
}

QByteArray ADFNode::toJson() const
{
    QByteArray out;
    writeJson(out);
    return out;
}

ADFNode ADFNode::document(const QList<MarkdownBlock> &blocks)
{
    QList<ADFNode> content;
    for (const MarkdownBlock &block : blocks)
        content.append(blockNodes(block));
    ADFNode made = withContent(QStringLiteral("doc"), std::move(content));
    made.version = 1;
    return made;
}

QList<ADFNode> ADFNode::blockNodes(const MarkdownBlock &block)
{
    switch (block.kind) {
    case MarkdownBlock::Kind::heading: {
        QList<ADFNode> runs = inlineNodes(block.content);
        if (runs.isEmpty())
            return {};
        ADFNode heading = withContent(QStringLiteral("heading"), std::move(runs));
        heading.attrs = ADFAttributes{{QStringLiteral("level"), std::clamp(block.level, 1, 6)}};
        return {heading};
    }
    case MarkdownBlock::Kind::paragraph: {
        QList<ADFNode> runs = inlineNodes(block.content);
        if (runs.isEmpty())
            return {};
        return {paragraphOf(std::move(runs))};
    }
    case MarkdownBlock::Kind::list:
        return {listNode(block)};
    case MarkdownBlock::Kind::codeBlock:
        return {codeNode(block)};
    case MarkdownBlock::Kind::rule:
        return {node(QStringLiteral("rule"))};
    case MarkdownBlock::Kind::blockquote: {
        QList<ADFNode> content = quoteContent(block);
        if (content.isEmpty())
            content.append(paragraphOf({}));
        return {withContent(QStringLiteral("blockquote"), std::move(content))};
    }
    case MarkdownBlock::Kind::table:
        return tableNodes(block);
    }
    return {};
}

QList<ADFNode> ADFNode::nestedBlockNodes(const MarkdownBlock &block)
{
    switch (block.kind) {
    case MarkdownBlock::Kind::heading: {
        QList<ADFNode> runs = inlineNodes(block.content, true);
        if (runs.isEmpty())
            return {};
        return {paragraphOf(std::move(runs))};
    }
    case MarkdownBlock::Kind::blockquote:
        return quoteContent(block);
    case MarkdownBlock::Kind::table:
        return tableAsParagraphs(block);
    case MarkdownBlock::Kind::rule:
        return {};
    case MarkdownBlock::Kind::paragraph:
    case MarkdownBlock::Kind::list:
    case MarkdownBlock::Kind::codeBlock:
        return blockNodes(block);
    }
    return {};
}

QList<ADFNode> ADFNode::inlineNodes(const QList<MarkdownInline> &runs, bool strong)
{
    QList<ADFNode> nodes;
    for (const MarkdownInline &run : runs) {
        if (run.isHardBreak()) {
            nodes.append(node(QStringLiteral("hardBreak")));
            continue;
        }
        if (run.text.isEmpty())
            continue;
        ADFNode text = node(QStringLiteral("text"));
        text.text = run.text;
        MarkdownMarks marks = run.marks;
        marks.strong = marks.strong || strong;
        const QList<ADFMark> made = adfMarks(marks);
        if (!made.isEmpty())
            text.marks = made;
        nodes.append(text);
    }
    const auto isBreak = [](const ADFNode &made) {
        return made.type == QLatin1String("hardBreak");
    };
    while (!nodes.isEmpty() && isBreak(nodes.first()))
        nodes.removeFirst();
    while (!nodes.isEmpty() && isBreak(nodes.last()))
        nodes.removeLast();
    return nodes;
}

QList<ADFMark> ADFNode::adfMarks(const MarkdownMarks &marks)
{
    QList<ADFMark> made;
    // A link without an address leads nowhere: its text stays plain.
    if (marks.link && !marks.link->isEmpty())
        made.append({QStringLiteral("link"), ADFAttributes{{QStringLiteral("href"), *marks.link}}});
    if (marks.code) {
        made.append({QStringLiteral("code"), std::nullopt});
        return made;
    }
    if (marks.strong)
        made.append({QStringLiteral("strong"), std::nullopt});
    if (marks.em)
        made.append({QStringLiteral("em"), std::nullopt});
    if (marks.strike)
        made.append({QStringLiteral("strike"), std::nullopt});
    return made;
}

} // namespace tollix
