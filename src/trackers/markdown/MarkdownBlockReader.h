#pragma once

#include "trackers/markdown/MarkdownBlock.h"
#include "trackers/markdown/MarkdownCharacters.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollix {

// Reads the blocks of a Markdown text's lines. The lines are kept as spans
// of one character array, so the lines of a quote or a list item are read
// again without copying them.
class MarkdownBlockReader
{
public:
    // Quotes and lists nested deeper than this read their markers as text,
    // so a line of thousands of "> " or "- " costs no more than one this
    // deep.
    static constexpr int maxNesting = 32;

    explicit MarkdownBlockReader(const QStringList &lines);

    QList<MarkdownBlock> read() const;

    // The line that closes the fenced code block the text ends inside, or
    // nothing when it ends outside one. Code inside a quote or a list item
    // needs none: it ends where its quote or item does.
    std::optional<QString> closingFence() const;

private:
    // Characters begin ..< end of the text; an empty span is a blank line.
    struct Span
    {
        qsizetype begin = 0;
        qsizetype end = 0;

        qsizetype size() const { return end - begin; }
        bool isEmpty() const { return end <= begin; }
    };
    using Lines = QList<Span>;

    struct Fence
    {
        int indent = 0;
        char16_t sign = u'`';
        qsizetype length = 0;
        std::optional<QString> language;
    };
    struct Heading
    {
        int level = 0;
        Span text;
    };
    struct ListMarker
    {
        qsizetype indent = 0;
        bool ordered = false;
        // The bullet, or the sign after an ordered item's number: a list
        // goes on only with the same one.
        char16_t sign = u'-';
        int start = 1;
        qsizetype contentIndent = 0;
        Span content;
    };

    // Lines indented this far (four spaces, or a tab) are code where a
    // block starts.
    static constexpr qsizetype codeIndent = 4;

    // openFence, when given, is set to the fence of a code block that runs
    // to the end of lines without its closing line.
    QList<MarkdownBlock> parseBlocks(const Lines &lines, int depth,
                                     std::optional<Fence> *openFence = nullptr) const;
    // The list that starts at lines[index]; sets index to the first line
    // after it.
    MarkdownBlock parseList(const Lines &lines, qsizetype &index, const ListMarker &first,
                            int depth) const;
    MarkdownBlock parseTable(const Lines &lines, qsizetype &index) const;
    // Sets closed to whether the fence's closing line was found.
    MarkdownBlock parseCode(const Lines &lines, qsizetype &index, const Fence &fence,
                            bool &closed) const;
    MarkdownBlock parseIndentedCode(const Lines &lines, qsizetype &index) const;
    // A paragraph, or the heading it is when a line of "=" or "-" underlines
    // it; nothing when it has no text.
    std::optional<MarkdownBlock> parseParagraph(const Lines &lines, qsizetype &index) const;

    // Line tests.
    qsizetype leadingSpaces(Span line) const;
    bool isBlank(Span line) const;
    std::optional<Fence> fenceOpening(Span line) const;
    bool closesFence(Span line, const Fence &fence) const;
    std::optional<Heading> headingLine(Span line) const;
    // The level an underline of "=" (1) or "-" (2) gives the paragraph above.
    std::optional<int> underlineLevel(Span line) const;
    bool isThematicBreak(Span line) const;
    bool isDetailsTag(Span line) const;
    std::optional<Span> summaryText(Span line) const;
    std::optional<Span> quoteLineContent(Span line) const;
    std::optional<ListMarker> listMarker(Span line) const;
    QList<Span> tableCells(Span line) const;
    bool isTableStart(const Lines &lines, qsizetype index) const;
    bool startsBlock(const Lines &lines, qsizetype index) const;

    // Span helpers.
    Span trimmed(Span span) const;
    Span withoutLeading(Span span, qsizetype count) const;
    bool contains(Span span, char16_t sign) const;
    // Whether span begins with (or ends with) the ASCII text, letters in any
    // case, each of its characters a whole character of the span.
    bool beginsWith(Span span, QLatin1String text) const;
    bool endsWith(Span span, QLatin1String text) const;
    // The text's runs, read as one paragraph's text: its lines joined by
    // separator.
    MarkdownBlock::Inlines inlines(const QList<Span> &spans, const MarkdownMarks &marks = {},
                                   char16_t separator = u'\n') const;

    MarkdownCharacters m_characters;
    Lines m_lines;
};

} // namespace tollix
