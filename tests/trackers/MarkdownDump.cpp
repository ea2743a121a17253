#include "trackers/MarkdownDump.h"

#include <QStringList>

namespace tollix::test {

namespace {

QString marksText(const MarkdownMarks &marks)
{
    QStringList names;
    if (marks.strong)
        names << QStringLiteral("strong");
    if (marks.em)
        names << QStringLiteral("em");
    if (marks.strike)
        names << QStringLiteral("strike");
    if (marks.code)
        names << QStringLiteral("code");
    return names.join(u'+');
}

QString dumpBlock(const MarkdownBlock &block)
{
    switch (block.kind) {
    case MarkdownBlock::Kind::heading:
        return QStringLiteral("h%1(%2)").arg(block.level).arg(dumpRuns(block.content));
    case MarkdownBlock::Kind::paragraph:
        return QStringLiteral("p(%1)").arg(dumpRuns(block.content));
    case MarkdownBlock::Kind::list: {
        QStringList items;
        for (const QList<MarkdownBlock> &item : block.items)
            items << dumpBlocks(item);
        const QString kind = block.ordered ? QStringLiteral("ol") + QString::number(block.start)
                                           : QStringLiteral("ul");
        return kind + u'[' + items.join(QStringLiteral("; ")) + u']';
    }
    case MarkdownBlock::Kind::codeBlock:
        return QStringLiteral("code") + (block.language ? u':' + *block.language : QString()) +
               u'(' + block.text + u')';
    case MarkdownBlock::Kind::rule:
        return QStringLiteral("hr");
    case MarkdownBlock::Kind::blockquote:
        return QStringLiteral("quote[") + dumpBlocks(block.children) + u']';
    case MarkdownBlock::Kind::table: {
        QStringList rows;
        QList<QList<MarkdownBlock::Inlines>> all{block.header};
        all.append(block.rows);
        for (const QList<MarkdownBlock::Inlines> &row : all) {
            QStringList cells;
            for (const MarkdownBlock::Inlines &cell : row)
                cells << dumpRuns(cell);
            rows << cells.join(QStringLiteral(" | "));
        }
        return QStringLiteral("table[") + rows.join(QStringLiteral("; ")) + u']';
    }
    }
    return {};
}

} // namespace

QString dumpRuns(const QList<MarkdownInline> &runs)
{
    QStringList parts;
    for (const MarkdownInline &run : runs) {
        if (run.isHardBreak()) {
            parts << QStringLiteral("/");
            continue;
        }
        QString part = marksText(run.marks) + u'"' + run.text + u'"';
        if (run.marks.link)
            part += u'@' + *run.marks.link;
        parts << part;
    }
    return parts.join(u' ');
}

QString dumpBlocks(const QList<MarkdownBlock> &blocks)
{
    QStringList parts;
    for (const MarkdownBlock &block : blocks)
        parts << dumpBlock(block);
    return parts.join(QStringLiteral(", "));
}

} // namespace tollix::test
