#include "input/leader/TmuxLeaderReader.h"

#include "input/LeaderKeyLabel.h"
#include "input/leader/ModifierPrefixes.h"
#include "model/TextCut.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tollix::LeaderKeyDetector {

namespace {

using Modifier = LeaderKeyLabel::Modifier;
using Command = QStringList;

const QHash<QString, Modifier> &tmuxModifierLetters()
{
    static const QHash<QString, Modifier> letters = {
        {u"C"_s, Modifier::control}, {u"c"_s, Modifier::control}, {u"M"_s, Modifier::option},
        {u"m"_s, Modifier::option},  {u"S"_s, Modifier::shift},   {u"s"_s, Modifier::shift},
    };
    return letters;
}

// Splits one line into commands the way tmux does: quotes, backslash
// escapes, "#" comments and ";" between commands. Quotes and escapes never
// run past the line.
class LineSplitter
{
public:
    QList<Command> split(QStringView line)
    {
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            const bool hasNext = i + 1 < line.size();
            if (m_quote) {
                if (c == *m_quote)
                    m_quote.reset();
                else if (*m_quote == u'"' && c == u'\\' && hasNext)
                    m_word += line.at(++i);
                else
                    m_word += c;
            } else if (c == u'\'' || c == u'"') {
                m_quote = c;
                m_inWord = true;
            } else if (c == u'#' && !m_inWord) {
                break;
            } else if (c.isSpace()) {
                endWord();
            } else if (c == u'\\' && hasNext) {
                // An escaped separator stays in the word, escaped.
                const QChar next = line.at(++i);
                if (next == u';')
                    m_word += u'\\';
                m_word += next;
                m_inWord = true;
            } else if (c == u';') {
                endCommand();
            } else {
                m_word += c;
                m_inWord = true;
            }
        }
        endCommand();
        return m_commands;
    }

private:
    void endWord()
    {
        if (m_inWord)
            m_command << m_word;
        m_word.clear();
        m_inWord = false;
    }

    void endCommand()
    {
        endWord();
        if (!m_command.isEmpty())
            m_commands << m_command;
        m_command.clear();
    }

    QString m_word;
    bool m_inWord = false;
    std::optional<QChar> m_quote;
    Command m_command;
    QList<Command> m_commands;
};

struct OptionSetting
{
    bool isPrefix2 = false;
    TmuxSetting setting;
};

// What a set or set-option command does to prefix or prefix2, or none.
std::optional<OptionSetting> optionSetting(const Command &words)
{
    if (words.first() != u"set" && words.first() != u"set-option")
        return std::nullopt;
    QString flags;
    qsizetype i = 1;
    while (i < words.size() && words.at(i).startsWith(u'-') && words.at(i).size() >= 2) {
        flags += words.at(i).mid(1);
        i += words.at(i).endsWith(u't') ? 2 : 1;
    }
    if (i >= words.size())
        return std::nullopt;
    const QString &name = words.at(i);
    if (name != u"prefix" && name != u"prefix2")
        return std::nullopt;
    OptionSetting option{name == u"prefix2", {}};
    if (flags.contains(u'u')) {
        // Unsetting returns an option to tmux's default: Ctrl + B for the
        // prefix, no key for prefix2.
        if (!option.isPrefix2)
            option.setting.key = tmuxKeyLabel(u"C-b"_s);
        return option;
    }
    if (i + 1 >= words.size())
        return std::nullopt;
    const QString &value = words.at(i + 1);
    if (value.toLower() == u"none")
        return option;
    option.setting.key = tmuxKeyLabel(value);
    if (!option.setting.key)
        return std::nullopt;
    return option;
}

} // namespace

TmuxSettings tmuxSettings(const QString &text)
{
    TmuxSettings settings;
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines) {
        for (const Command &command : LineSplitter().split(line)) {
            if (const auto option = optionSetting(command))
                (option->isPrefix2 ? settings.prefix2 : settings.prefix) = option->setting;
        }
    }
    return settings;
}

LeaderKeyFinding tmuxLeader(const QList<ConfigFile> &files)
{
    if (files.isEmpty())
        return {};
    std::optional<TmuxSetting> prefix, prefix2;
    QString prefixPath, prefix2Path;
    for (const ConfigFile &file : files) {
        const TmuxSettings settings = tmuxSettings(file.text);
        if (settings.prefix) {
            prefix = settings.prefix;
            prefixPath = file.path;
        }
        if (settings.prefix2) {
            prefix2 = settings.prefix2;
            prefix2Path = file.path;
        }
    }
    const bool hasPrefix2Key = prefix2 && prefix2->key;
    if (!prefix && hasPrefix2Key) {
        // No file touches the prefix, so tmux's default answers next to
        // prefix2.
        prefix = TmuxSetting{tmuxKeyLabel(u"C-b"_s)};
        prefixPath = prefix2Path;
    }
    if (prefix && prefix->key) {
        if (!hasPrefix2Key || *prefix2->key == *prefix->key)
            return {prefixPath, prefix->key};
        return {prefixPath, *prefix->key + u" or "_s + *prefix2->key};
    }
    if (hasPrefix2Key)
        return {prefix2Path, prefix2->key};
    return {files.first().path, std::nullopt};
}

std::optional<QString> tmuxKeyLabel(const QString &value)
{
    // A caret before a key is tmux's other spelling of "C-".
    const bool caret = characterCount(value) >= 2 && value.startsWith(u'^');
    auto split = ModifierPrefixes::strip(caret ? value.mid(1) : value, tmuxModifierLetters());
    if (!split)
        return std::nullopt;
    if (caret)
        split->modifiers.insert(Modifier::control);
    return LeaderKeyLabel::format(split->modifiers, split->rest);
}

} // namespace tollix::LeaderKeyDetector
