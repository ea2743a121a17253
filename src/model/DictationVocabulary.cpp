#include "model/DictationVocabulary.h"

#include <QRegularExpression>
#include <QSet>

namespace tollix {

namespace {

QStringView trimmedBlanks(QStringView piece)
{
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!piece.isEmpty() && isBlank(piece.front()))
        piece = piece.mid(1);
    while (!piece.isEmpty() && isBlank(piece.back()))
        piece.chop(1);
    return piece;
}

} // namespace

QStringList DictationVocabulary::parseTerms(const QString &text)
{
    QStringList terms;
    QSet<QString> seen;
    static const QRegularExpression separators(QStringLiteral("[\n,]"));
    for (const QString &piece : text.split(separators, Qt::SkipEmptyParts)) {
        const QString term = trimmedBlanks(piece).toString();
        if (term.isEmpty())
            continue;
        const QString folded = term.toLower();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        terms.append(term);
    }
    return terms;
}

} // namespace tollix
