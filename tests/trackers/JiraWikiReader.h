#pragma once

#include "trackers/markdown/ADFNode.h"

#include <QString>

namespace tollix::test {

// Jira wiki markup read the way Atlassian's text formatting notation
// describes it, as an Atlassian Document Format "doc" node, so that what
// Jira Data Center shows can be compared with the document Jira Cloud gets.
// Blocks: hN. headings, bq. and {quote} quotes (a quote ends at the next
// {quote} tag, wherever it stands), {code} and {noformat}, ---- rules, *, #
// and - lists nested by their signs, || and | table rows (every pipe
// outside a link ends a cell), and paragraphs whose lines break. Text:
// backslash escapes, \\ line breaks, numeric entities, {{monospace}},
// phrase signs at word edges and their {*} braced form, [links], and the
// en and em dashes of -- and ---. What the document format has no node or
// mark for (images, mentions, attachments, icons, other macros, underline,
// superscript, subscript, citations) comes back as a node or mark of its
// own, so a comparison shows it.
ADFNode readWikiMarkup(const QString &wiki);

// A document reduced to what the notation and the document format can both
// say: the code macro names languages its own way, the notation has no list
// start number, no table layout and one line of text per list item, a link
// address may be written encoded, emphasis on spaces, spaces at a line
// break and the invisible breaks put into a macro's tags do not show, and
// text split into runs differently reads the same.
ADFNode comparable(ADFNode node);

} // namespace tollix::test
