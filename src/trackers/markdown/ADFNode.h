#pragma once

#include "trackers/markdown/ADFMark.h"
#include "trackers/markdown/MarkdownBlock.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// One node of an Atlassian Document Format document, the description form
// of Jira Cloud, made from parsed Markdown. The conversion writes only what
// the format's schema accepts: what it does not allow inside list items and
// quotes (headings, tables, rules, nested quotes) is flattened there, list
// items begin with a paragraph or code, quotes are never empty and code
// carries no other text style.
struct ADFNode
{
    QString type;
    // Set on the document node only.
    std::optional<int> version;
    std::optional<ADFAttributes> attrs;
    // The child nodes, written only when hasContent (an empty list is still
    // written then).
    QList<ADFNode> content;
    bool hasContent = false;
    std::optional<QString> text;
    std::optional<QList<ADFMark>> marks;

    bool operator==(const ADFNode &) const = default;

    // The node as compact JSON text; absent fields are left out. Written
    // directly: a long report's document has thousands of nodes, and
    // building JSON objects one by one costs several times the conversion.
    QByteArray toJson() const;
    void writeJson(QByteArray &out) const;

    // The "doc" node of a Markdown text's blocks.
    static ADFNode document(const QList<MarkdownBlock> &blocks);
    // The nodes of a top-level block: none or one.
    static QList<ADFNode> blockNodes(const MarkdownBlock &block);
    // The nodes of a block inside a list item or a quote.
    static QList<ADFNode> nestedBlockNodes(const MarkdownBlock &block);
    // Text and hard-break nodes; strong adds the strong mark to every run
    // (code runs keep only their code mark).
    static QList<ADFNode> inlineNodes(const QList<MarkdownInline> &runs, bool strong = false);
    static QList<ADFMark> adfMarks(const MarkdownMarks &marks);
};

} // namespace tollix
