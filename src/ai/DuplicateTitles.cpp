#include "ai/DuplicateTitles.h"

#include "model/TextCut.h"

#include <algorithm>

namespace tollix {

namespace {

constexpr double sameShare = 0.7;
constexpr qsizetype containedWordsAbove = 3;
constexpr qsizetype shortestWord = 2;

// A character (as a person sees it) belongs to a word when it begins with a
// letter or a number; combining marks stay with their letter.
bool isWordCharacter(QStringView character)
{
    const char32_t first = character.toUcs4().value(0);
    const QChar::Category category = QChar::category(first);
    return QChar::isLetter(first) || category == QChar::Number_DecimalDigit ||
           category == QChar::Number_Letter || category == QChar::Number_Other;
}

QStringList pieces(const QString &text)
{
    QStringList out;
    QString current;
    for (const QStringView character : characters(text)) {
        if (isWordCharacter(character)) {
            current += character;
        } else if (!current.isEmpty()) {
            out.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        out.append(current);
    return out;
}

} // namespace

const QSet<QString> &DuplicateTitles::stopWords()
{
    static const QSet<QString> words = {
        QStringLiteral("the"),  QStringLiteral("a"),    QStringLiteral("an"),
        QStringLiteral("of"),   QStringLiteral("to"),   QStringLiteral("in"),
        QStringLiteral("on"),   QStringLiteral("at"),   QStringLiteral("for"),
        QStringLiteral("with"), QStringLiteral("and"),  QStringLiteral("or"),
        QStringLiteral("is"),   QStringLiteral("are"),  QStringLiteral("does"),
        QStringLiteral("do"),   QStringLiteral("not"),  QStringLiteral("be"),
        QStringLiteral("it"),   QStringLiteral("its"),  QStringLiteral("this"),
        QStringLiteral("that"), QStringLiteral("when"), QStringLiteral("from"),
        QStringLiteral("by"),   QStringLiteral("as"),   QStringLiteral("into"),
    };
    return words;
}

QSet<QString> DuplicateTitles::words(const QString &title)
{
    QSet<QString> result;
    for (const QString &piece : pieces(title.toLower())) {
        if (characterCount(piece) >= shortestWord && !stopWords().contains(piece))
            result.insert(piece);
    }
    return result;
}

bool DuplicateTitles::isSame(const QString &a, const QString &b)
{
    const QSet<QString> first = words(a);
    const QSet<QString> second = words(b);
    if (first.isEmpty() || second.isEmpty())
        return a.trimmed().toLower() == b.trimmed().toLower();
    const qsizetype shared = QSet<QString>(first).intersect(second).size();
    const qsizetype all = QSet<QString>(first).unite(second).size();
    if (double(shared) / double(all) >= sameShare)
        return true;
    const qsizetype smaller = std::min(first.size(), second.size());
    return smaller > containedWordsAbove && shared == smaller;
}

std::optional<QString> DuplicateTitles::firstSimilar(const QString &title,
                                                     const QStringList &titles)
{
    for (const QString &candidate : titles) {
        if (isSame(title, candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace tollix
