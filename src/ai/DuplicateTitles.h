#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollix {

// Whether two report titles name the same problem, judged by the words they
// share: lower-cased words of two or more characters, without English stop
// words; no stemming, no synonyms.
class DuplicateTitles
{
public:
    // The first title of titles that is the same as title, in list order.
    static std::optional<QString> firstSimilar(const QString &title, const QStringList &titles);
    // Symmetric. Titles whose word sets overlap by at least 70 %, or whose
    // smaller set has more than 3 words all found in the other, are the same;
    // a title without words matches only an equal text (trimmed, any case).
    static bool isSame(const QString &a, const QString &b);
    static QSet<QString> words(const QString &title);

    static const QSet<QString> &stopWords();

    DuplicateTitles() = delete;
};

} // namespace tollix
