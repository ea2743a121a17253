#include "trackers/markdown/MarkdownBlock.h"

#include "model/Hashing.h"

namespace tollix {

MarkdownBlock MarkdownBlock::heading(int level, Inlines content)
{
    MarkdownBlock block;
    block.kind = Kind::heading;
    block.level = level;
    block.content = std::move(content);
    return block;
}

MarkdownBlock MarkdownBlock::paragraph(Inlines content)
{
    MarkdownBlock block;
    block.content = std::move(content);
    return block;
}

MarkdownBlock MarkdownBlock::list(bool ordered, int start, QList<QList<MarkdownBlock>> items)
{
    MarkdownBlock block;
    block.kind = Kind::list;
    block.ordered = ordered;
    block.start = start;
    block.items = std::move(items);
    return block;
}

MarkdownBlock MarkdownBlock::codeBlock(std::optional<QString> language, QString text)
{
    MarkdownBlock block;
    block.kind = Kind::codeBlock;
    block.language = std::move(language);
    block.text = std::move(text);
    return block;
}

MarkdownBlock MarkdownBlock::rule()
{
    MarkdownBlock block;
    block.kind = Kind::rule;
    return block;
}

MarkdownBlock MarkdownBlock::blockquote(QList<MarkdownBlock> children)
{
    MarkdownBlock block;
    block.kind = Kind::blockquote;
    block.children = std::move(children);
    return block;
}

MarkdownBlock MarkdownBlock::table(QList<Inlines> header, QList<QList<Inlines>> rows)
{
    MarkdownBlock block;
    block.kind = Kind::table;
    block.header = std::move(header);
    block.rows = std::move(rows);
    return block;
}

bool MarkdownBlock::operator==(const MarkdownBlock &other) const
{
    return kind == other.kind && level == other.level && content == other.content &&
           ordered == other.ordered && start == other.start && items == other.items &&
           language == other.language && text == other.text && children == other.children &&
           header == other.header && rows == other.rows;
}

size_t qHash(const MarkdownBlock &block, size_t seed)
{
    seed = hashFields(seed, block.kind, block.level, block.content, block.ordered, block.start,
                      block.language, block.text, block.header, block.rows);
    for (const QList<MarkdownBlock> &item : block.items) {
        seed = qHash(item.size(), seed);
        for (const MarkdownBlock &child : item)
            seed = qHash(child, seed);
    }
    seed = qHash(block.children.size(), seed);
    for (const MarkdownBlock &child : block.children)
        seed = qHash(child, seed);
    return seed;
}

} // namespace tollix
