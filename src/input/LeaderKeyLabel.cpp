#include "input/LeaderKeyLabel.h"

#include "model/TextCut.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tollix::LeaderKeyLabel {

namespace {

const QHash<QString, QString> &namedKeys()
{
    static const QHash<QString, QString> keys = [] {
        const struct
        {
            QStringList names;
            QString label;
        } rows[] = {
            {{u"space"_s, u"spc"_s}, u"Space"_s},
            {{u"tab"_s}, u"Tab"_s},
            {{u"enter"_s, u"return"_s, u"ret"_s, u"cr"_s}, u"Return"_s},
            {{u"esc"_s, u"escape"_s}, u"Esc"_s},
            {{u"backspace"_s, u"bspace"_s, u"bs"_s}, u"Backspace"_s},
            {{u"delete"_s, u"del"_s, u"dc"_s}, u"Delete"_s},
            {{u"insert"_s, u"ins"_s, u"ic"_s}, u"Insert"_s},
            {{u"home"_s}, u"Home"_s},
            {{u"end"_s}, u"End"_s},
            {{u"pageup"_s, u"ppage"_s, u"pgup"_s, u"prior"_s}, u"Page Up"_s},
            {{u"pagedown"_s, u"npage"_s, u"pgdn"_s, u"next"_s}, u"Page Down"_s},
            {{u"up"_s}, u"Up"_s},
            {{u"down"_s}, u"Down"_s},
            {{u"left"_s}, u"Left"_s},
            {{u"right"_s}, u"Right"_s},
            {{u"lt"_s}, u"<"_s},
            {{u"bslash"_s, u"backslash"_s}, u"\\"_s},
            {{u"bar"_s}, u"|"_s},
        };
        QHash<QString, QString> built;
        for (const auto &row : rows) {
            for (const QString &name : row.names)
                built.insert(name, row.label);
        }
        return built;
    }();
    return keys;
}

bool isSingleGrapheme(const QString &text)
{
    return characterCount(text) == 1;
}

// "f" followed by an optional sign and decimal digits naming 1 to 24.
std::optional<QString> functionKey(const QString &lowerName)
{
    if (!lowerName.startsWith(u'f'))
        return std::nullopt;
    QString digits = lowerName.mid(1);
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty() || !std::all_of(digits.cbegin(), digits.cend(),
                                         [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const int number = lowerName.mid(1).toInt(&ok, 10);
    if (!ok || number < 1 || number > 24)
        return std::nullopt;
    return QStringLiteral("F%1").arg(number);
}

QString word(Modifier modifier)
{
    switch (modifier) {
    case Modifier::control:
        return QStringLiteral("Ctrl");
    case Modifier::option:
        return QStringLiteral("Alt");
    case Modifier::shift:
        return QStringLiteral("Shift");
    case Modifier::command:
        return QStringLiteral("Super");
    }
    return {};
}

} // namespace

std::optional<QString> keyName(const QString &name, bool uppercaseSingle)
{
    if (name == u" ")
        return QStringLiteral("Space");
    if (isSingleGrapheme(name))
        return uppercaseSingle ? name.toUpper() : name;
    const QString lower = name.toLower();
    if (const auto found = namedKeys().constFind(lower); found != namedKeys().constEnd())
        return *found;
    return functionKey(lower);
}

std::optional<QString> format(const QSet<Modifier> &modifiers, const QString &key)
{
    const auto name = keyName(key, !modifiers.isEmpty());
    if (!name)
        return std::nullopt;
    QList<Modifier> sorted(modifiers.cbegin(), modifiers.cend());
    std::sort(sorted.begin(), sorted.end());
    QStringList parts;
    for (Modifier modifier : sorted)
        parts << word(modifier);
    parts << *name;
    return parts.join(QStringLiteral(" + "));
}

} // namespace tollix::LeaderKeyLabel
