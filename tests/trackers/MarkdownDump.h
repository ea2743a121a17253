#pragma once

#include "trackers/markdown/MarkdownBlock.h"

#include <QList>
#include <QString>

namespace tollix::test {

// A parsed Markdown tree written compactly, so tests compare it with one
// line: text runs as quoted text after their marks ("em+strong" ...) and
// before their link ("@address"), hard breaks as "/", blocks as
// "h2(...)", "p(...)", "ul[...]", "ol3[...]", "code:lang(...)", "hr",
// "quote[...]" and "table[...]".
QString dumpRuns(const QList<MarkdownInline> &runs);
QString dumpBlocks(const QList<MarkdownBlock> &blocks);

} // namespace tollix::test
