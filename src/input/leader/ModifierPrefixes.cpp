#include "input/leader/ModifierPrefixes.h"

#include "model/TextCut.h"

namespace tollix::ModifierPrefixes {

std::optional<Split> strip(const QString &word,
                           const QHash<QString, LeaderKeyLabel::Modifier> &letters)
{
    const QList<QStringView> characters = tollix::characters(word);
    Split split;
    qsizetype first = 0;
    while (characters.size() - first >= 3 && characters.at(first + 1) == u"-") {
        const auto letter = letters.constFind(characters.at(first).toString());
        if (letter == letters.constEnd())
            return std::nullopt;
        split.modifiers.insert(*letter);
        first += 2;
    }
    for (qsizetype i = first; i < characters.size(); ++i)
        split.rest += characters.at(i);
    return split;
}

} // namespace tollix::ModifierPrefixes
