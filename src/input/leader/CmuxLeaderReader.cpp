#include "input/leader/CmuxLeaderReader.h"

#include "input/LeaderKeyLabel.h"
#include "input/leader/Json5Text.h"
#include "model/TextCut.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tollix::LeaderKeyDetector {

namespace {

using Modifier = LeaderKeyLabel::Modifier;

std::optional<Modifier> modifierOfWord(const QString &word)
{
    static const QHash<QString, Modifier> words = {
        {u"cmd"_s, Modifier::command},     {u"command"_s, Modifier::command},
        {u"super"_s, Modifier::command},   {u"ctrl"_s, Modifier::control},
        {u"control"_s, Modifier::control}, {u"opt"_s, Modifier::option},
        {u"option"_s, Modifier::option},   {u"alt"_s, Modifier::option},
        {u"shift"_s, Modifier::shift},
    };
    const auto found = words.constFind(word.toLower());
    if (found == words.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QJsonObject> bindings(const QString &text)
{
    const auto document = Json5Text::parse(text);
    if (!document || !document->isObject())
        return std::nullopt;
    const QJsonValue shortcuts = document->object().value(u"shortcuts"_s);
    if (!shortcuts.isObject())
        return std::nullopt;
    const QJsonValue found = shortcuts.toObject().value(u"bindings"_s);
    if (!found.isObject())
        return std::nullopt;
    return found.toObject();
}

bool isTwoStep(const QJsonValue &value)
{
    const QJsonArray steps = value.toArray();
    return value.isArray() && steps.size() == 2 && steps.at(0).isString() && steps.at(1).isString();
}

} // namespace

std::optional<QString> cmuxLeader(const QString &text)
{
    const auto found = bindings(text);
    if (!found)
        return std::nullopt;
    int twoStepCount = 0;
    QHash<QString, int> tally;
    for (const QJsonValue &value : *found) {
        if (!isTwoStep(value))
            continue;
        ++twoStepCount;
        if (const auto label = cmuxChordLabel(value.toArray().at(0).toString()))
            ++tally[*label];
    }
    std::optional<QString> leader;
    int highest = 0;
    for (auto entry = tally.cbegin(); entry != tally.cend(); ++entry) {
        if (entry.value() > highest) {
            highest = entry.value();
            leader = entry.key();
        }
    }
    // A strict majority, so a tie never chooses.
    if (2 * highest > twoStepCount)
        return leader;
    return std::nullopt;
}

std::optional<QString> cmuxChordLabel(const QString &chord)
{
    QStringList parts = chord.split(u'+');
    for (QString &part : parts)
        part = trimmedOfBlanksAndTabs(part);
    if (chord.endsWith(u"++")) {
        parts.resize(parts.size() - 2);
        parts << u"+"_s;
    }
    if (parts.isEmpty() || parts.last().isEmpty())
        return std::nullopt;
    QSet<Modifier> modifiers;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const auto modifier = modifierOfWord(parts.at(i));
        if (!modifier)
            return std::nullopt;
        modifiers.insert(*modifier);
    }
    return LeaderKeyLabel::format(modifiers, parts.last());
}

} // namespace tollix::LeaderKeyDetector
