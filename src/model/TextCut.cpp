#include "model/TextCut.h"

#include <QTextBoundaryFinder>

namespace tollix {

namespace {

// The code-unit position after count characters, or -1 when text is shorter.
qsizetype positionAfter(const QString &text, qsizetype count)
{
    if (count <= 0)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (finder.toNextBoundary() != -1) {
        if (++seen == count)
            return finder.position();
    }
    return -1;
}

} // namespace

qsizetype characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString leadingCharacters(const QString &text, qsizetype count)
{
    const qsizetype end = positionAfter(text, count);
    return end < 0 ? text : text.left(end);
}

QString cutText(const QString &text, qsizetype limit, qsizetype keep)
{
    if (positionAfter(text, limit) < 0)
        return text;
    return leadingCharacters(text, keep) + QStringLiteral("…");
}

} // namespace tollix
