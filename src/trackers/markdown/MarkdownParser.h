#pragma once

#include "trackers/markdown/MarkdownBlock.h"
#include "trackers/markdown/MarkdownInline.h"
#include "trackers/markdown/MarkdownMarks.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The application's own reader of the Markdown that issue bodies are written
// in: ATX and underlined headings, paragraphs, nested lists, fenced and
// indented code, quotes, rules, pipe tables and the collapsible sections the
// issue body writes; inside them escapes, code spans, links, images (read as
// links), autolinks of web and mail addresses, bare web addresses, emphasis,
// strikethrough and hard breaks. Reading never
// fails, and its time grows linearly with the text, however the text is
// built. Pure functions: nothing is kept between calls.
namespace tollix::MarkdownParser {

// The lines of a Markdown text: line ends of any style become line feeds
// and tabs four spaces before the text is split; an empty text is one empty
// line.
QStringList lines(const QString &markdown);

// The blocks of lines given without their line terminators.
QList<MarkdownBlock> parseBlocks(const QStringList &lines);

// The blocks of a whole Markdown text: parseBlocks(lines(markdown)).
QList<MarkdownBlock> parse(const QString &markdown);

// The line that closes the fenced code block a Markdown text ends inside,
// or nothing when it ends outside one. Code inside a quote or a list item
// needs none: it ends where its quote or item does.
std::optional<QString> closingFence(const QString &markdown);

// The runs of one block's text with marks in force (a summary line's text
// is read with strong set), without leading and trailing hard breaks. Every
// line feed in text is a hard break.
QList<MarkdownInline> parseInlines(const QString &text, const MarkdownMarks &marks = {});

// runs without their leading and trailing hard breaks.
QList<MarkdownInline> trimHardBreaks(QList<MarkdownInline> runs);

} // namespace tollix::MarkdownParser
