#pragma once

#include "trackers/markdown/MarkdownInline.h"

#include <QList>
#include <QString>

namespace tollix::test {

// The inline grammar read the plain way, scanning ahead from every sign
// again, for texts of ASCII characters. Slow on long texts, and so simple
// that it serves to check the parser's tables against it.
QList<MarkdownInline> referenceInlines(const QString &text);

} // namespace tollix::test
