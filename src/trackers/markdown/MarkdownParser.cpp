#include "trackers/markdown/MarkdownParser.h"

#include "trackers/markdown/MarkdownBlockReader.h"
#include "trackers/markdown/MarkdownCharacters.h"
#include "trackers/markdown/MarkdownInlineReader.h"

namespace tollix::MarkdownParser {

QStringList lines(const QString &markdown)
{
    QString text = markdown;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QLatin1String("\t"), QLatin1String("    "));
    return text.split(u'\n');
}

QList<MarkdownBlock> parseBlocks(const QStringList &lines)
{
    return MarkdownBlockReader(lines).read();
}

QList<MarkdownBlock> parse(const QString &markdown)
{
    return parseBlocks(lines(markdown));
}

std::optional<QString> closingFence(const QString &markdown)
{
    return MarkdownBlockReader(lines(markdown)).closingFence();
}

QList<MarkdownInline> parseInlines(const QString &text, const MarkdownMarks &marks)
{
    const MarkdownCharacters characters(text);
    return MarkdownInlineReader(characters).read(marks);
}

QList<MarkdownInline> trimHardBreaks(QList<MarkdownInline> runs)
{
    qsizetype begin = 0;
    qsizetype end = runs.size();
    while (begin < end && runs.at(begin).isHardBreak())
        ++begin;
    while (end > begin && runs.at(end - 1).isHardBreak())
        --end;
    return runs.mid(begin, end - begin);
}

} // namespace tollix::MarkdownParser
