#include "model/RegexReplace.h"

namespace tollix {

namespace {

QString expand(const QString &replacement, const QRegularExpressionMatch &match)
{
    QString out;
    out.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        const bool hasNext = i + 1 < replacement.size();
        if (c == u'\\' && hasNext) {
            out.append(replacement[++i]);
        } else if (c == u'$' && hasNext && replacement[i + 1].isDigit()) {
            const int group = replacement[++i].digitValue();
            if (group <= match.lastCapturedIndex())
                out.append(match.capturedView(group));
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace

QString replaceAll(const QString &text, const QRegularExpression &pattern,
                   const QString &replacement)
{
    if (!pattern.isValid())
        return text;
    QString out;
    qsizetype copiedUpTo = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out.append(QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo));
        out.append(expand(replacement, match));
        copiedUpTo = match.capturedEnd();
    }
    if (copiedUpTo == 0)
        return text;
    out.append(QStringView(text).mid(copiedUpTo));
    return out;
}

} // namespace tollix
