#pragma once

#include "trackers/markdown/MarkdownBlock.h"

#include <QList>
#include <QString>
#include <QStringList>

// Jira wiki markup, the description form of Jira Data Center and Server,
// made from parsed Markdown. Text from the body is escaped, so a report,
// comment or console line cannot start a heading, quote, list, rule or
// table, open a macro, mention someone, embed an image, show an icon or
// split a table cell; only the markup written here has meaning. What the
// document sent to Jira Cloud flattens inside list items and quotes is
// flattened here the same way.
namespace tollix::JiraWikiMarkup {

// The blocks separated by blank lines; blocks that render empty leave no
// trace.
QString render(const QList<MarkdownBlock> &blocks);
// One block; possibly empty.
QString block(const MarkdownBlock &block);
// The lines of a list whose enclosing lists' markers are prefix.
QStringList listLines(bool ordered, const QList<QList<MarkdownBlock>> &items,
                      const QString &prefix);
// The runs of a block's text.
QString inlineText(const QList<MarkdownInline> &runs);
// text with the characters that mean something in wiki markup made plain.
QString escaped(const QString &text);

} // namespace tollix::JiraWikiMarkup
