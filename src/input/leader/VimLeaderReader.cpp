#include "input/leader/VimLeaderReader.h"

#include "input/LeaderKeyLabel.h"
#include "input/leader/ModifierPrefixes.h"
#include "model/TextCut.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tollix::LeaderKeyDetector {

namespace {

using Modifier = LeaderKeyLabel::Modifier;

const QHash<QString, Modifier> &vimModifierLetters()
{
    static const QHash<QString, Modifier> letters = {
        {u"C"_s, Modifier::control}, {u"c"_s, Modifier::control}, {u"M"_s, Modifier::option},
        {u"m"_s, Modifier::option},  {u"A"_s, Modifier::option},  {u"a"_s, Modifier::option},
        {u"S"_s, Modifier::shift},   {u"s"_s, Modifier::shift},   {u"D"_s, Modifier::command},
        {u"d"_s, Modifier::command},
    };
    return letters;
}

// Vim reads a backslash in a single-quoted string as itself; Lua takes
// backslash escapes in both kinds of string.
enum class Language { vimscript, lua };

QStringView skipSpace(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

struct Literal
{
    QString contents;
    QStringView rest;
};

// The string literal at the start of text, with the text after its closing
// quote; none when text does not begin with a closed literal.
std::optional<Literal> stringLiteral(QStringView text, Language language)
{
    if (text.isEmpty() || (text.front() != u'"' && text.front() != u'\''))
        return std::nullopt;
    const QChar quote = text.front();
    const bool rawBackslashes = language == Language::vimscript && quote == u'\'';
    Literal literal;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (c == quote) {
            if (quote == u'\'' && language == Language::vimscript && next == u'\'') {
                literal.contents += c;
                ++i;
                continue;
            }
            literal.rest = text.mid(i + 1);
            return literal;
        }
        if (c == u'\\' && !rawBackslashes && i + 1 < text.size()) {
            const bool escapesQuote = next == u'"' || (language == Language::lua && next == u'\'');
            if (next == u'\\' || escapesQuote || (quote == u'"' && next == u'<')) {
                literal.contents += next;
                ++i;
                continue;
            }
        }
        literal.contents += c;
    }
    return std::nullopt;
}

struct Target
{
    QStringView afterTarget;
    Language language;
};

// Where the assigned value begins: after "let mapleader =", "let g:mapleader
// =" or one of Lua's vim.g spellings and "=". A double equals sign is a
// comparison.
std::optional<Target> assignmentTarget(QStringView line)
{
    std::optional<Target> target;
    for (const QString &lua :
         {u"vim.g.mapleader"_s, u"vim.g[\"mapleader\"]"_s, u"vim.g['mapleader']"_s}) {
        if (line.startsWith(lua)) {
            target = Target{line.mid(lua.size()), Language::lua};
            break;
        }
    }
    if (!target && line.startsWith(u"let") && line.size() > 3 && line.at(3).isSpace()) {
        QStringView rest = skipSpace(line.mid(3));
        if (rest.startsWith(u"g:"))
            rest = rest.mid(2);
        if (rest.startsWith(u"mapleader"))
            target = Target{rest.mid(9), Language::vimscript};
    }
    if (!target)
        return std::nullopt;
    const QStringView rest = skipSpace(target->afterTarget);
    if (!rest.startsWith(u'=') || rest.startsWith(u"=="))
        return std::nullopt;
    target->afterTarget = rest.mid(1);
    return target;
}

std::optional<Target> setVarTarget(QStringView line)
{
    const QStringView call = u"vim.api.nvim_set_var(";
    if (!line.startsWith(call))
        return std::nullopt;
    const auto name = stringLiteral(skipSpace(line.mid(call.size())), Language::lua);
    if (!name || name->contents != u"mapleader")
        return std::nullopt;
    const QStringView rest = skipSpace(name->rest);
    if (!rest.startsWith(u','))
        return std::nullopt;
    return Target{rest.mid(1), Language::lua};
}

// The raw value a line assigns to mapleader, or none.
std::optional<QString> assignedValue(QStringView line)
{
    auto target = setVarTarget(line);
    if (!target)
        target = assignmentTarget(line);
    if (!target)
        return std::nullopt;
    QStringView value = skipSpace(target->afterTarget);
    for (QStringView wrapper : {u"vim.keycode(", u"vim.api.nvim_replace_termcodes("}) {
        if (value.startsWith(wrapper))
            value = skipSpace(value.mid(wrapper.size()));
    }
    const auto literal = stringLiteral(value, target->language);
    if (!literal)
        return std::nullopt;
    return literal->contents;
}

// The closing delimiter of the Lua long comment that line opens ("--[[",
// "--[==["), or none.
std::optional<QString> longCommentCloser(QStringView line, qsizetype *openerLength)
{
    if (!line.startsWith(u"--["))
        return std::nullopt;
    qsizetype i = 3;
    while (i < line.size() && line.at(i) == u'=')
        ++i;
    if (i >= line.size() || line.at(i) != u'[')
        return std::nullopt;
    *openerLength = i + 1;
    return u"]"_s + QString(i - 3, u'=') + u"]"_s;
}

// Vim types out every character of a longer leader as a key of its own:
// '\\' in single quotes is a backslash pressed twice.
std::optional<QString> keySequenceLabel(const QString &raw)
{
    QStringList keys;
    for (const QStringView character : characters(raw)) {
        const auto key = LeaderKeyLabel::keyName(character.toString(), false);
        if (!key)
            return std::nullopt;
        keys << *key;
    }
    return keys.join(u' ');
}

} // namespace

std::optional<QString> vimLeader(const QString &text)
{
    std::optional<QString> pendingCloser;
    std::optional<QString> lastKey;
    const QStringList lines = text.split(u'\n');
    for (const QString &rawLine : lines) {
        QString line = rawLine.trimmed();
        if (pendingCloser) {
            const qsizetype end = line.indexOf(*pendingCloser);
            if (end < 0)
                continue;
            line = line.mid(end + pendingCloser->size()).trimmed();
            pendingCloser.reset();
        }
        qsizetype openerLength = 0;
        if (const auto closer = longCommentCloser(line, &openerLength)) {
            if (!QStringView(line).mid(openerLength).contains(*closer))
                pendingCloser = closer;
            continue;
        }
        if (line.startsWith(u"--") || line.startsWith(u'"') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u"lua "))
            line = line.mid(4).trimmed();
        if (const auto raw = assignedValue(line)) {
            if (const auto label = vimKeyLabel(*raw))
                lastKey = label;
        }
    }
    return lastKey;
}

std::optional<QString> vimKeyLabel(const QString &raw)
{
    const qsizetype length = characterCount(raw);
    if (length == 1)
        return LeaderKeyLabel::keyName(raw, false);
    if (length >= 2 && !raw.contains(u'<'))
        return keySequenceLabel(raw);
    if (length < 3 || !raw.startsWith(u'<') || !raw.endsWith(u'>'))
        return std::nullopt;
    const QString inner = raw.mid(1, raw.size() - 2);
    if (inner.contains(u'<'))
        return std::nullopt;
    const auto split = ModifierPrefixes::strip(inner, vimModifierLetters());
    if (!split)
        return std::nullopt;
    return LeaderKeyLabel::format(split->modifiers, split->rest);
}

} // namespace tollix::LeaderKeyDetector
