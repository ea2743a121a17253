#pragma once

#include "trackers/markdown/MarkdownInline.h"

#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// One block of a parsed Markdown text; lists and quotes hold further blocks.
// Only the fields of the block's kind are set; the others keep their
// defaults, so equality compares whole trees.
struct MarkdownBlock
{
    enum class Kind { heading, paragraph, list, codeBlock, rule, blockquote, table };

    using Inlines = QList<MarkdownInline>;

    Kind kind = Kind::paragraph;
    // heading: 1 to 6.
    int level = 0;
    // heading and paragraph.
    Inlines content;
    // list: a bullet list is unordered and starts at 1.
    bool ordered = false;
    int start = 1;
    QList<QList<MarkdownBlock>> items;
    // codeBlock: the lines joined with line feeds.
    std::optional<QString> language;
    QString text;
    // blockquote.
    QList<MarkdownBlock> children;
    // table: a cell is its runs; alignment is not kept.
    QList<Inlines> header;
    QList<QList<Inlines>> rows;

    static MarkdownBlock heading(int level, Inlines content);
    static MarkdownBlock paragraph(Inlines content);
    static MarkdownBlock list(bool ordered, int start, QList<QList<MarkdownBlock>> items);
    static MarkdownBlock codeBlock(std::optional<QString> language, QString text);
    static MarkdownBlock rule();
    static MarkdownBlock blockquote(QList<MarkdownBlock> children);
    static MarkdownBlock table(QList<Inlines> header, QList<QList<Inlines>> rows);

    // Structural, over the whole tree. Written out: Qt's test for a list
    // element's equality cannot look into a type that holds lists of itself
    // before the type is complete.
    bool operator==(const MarkdownBlock &other) const;
};

size_t qHash(const MarkdownBlock &block, size_t seed = 0);

} // namespace tollix
