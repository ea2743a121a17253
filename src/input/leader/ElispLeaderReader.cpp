#include "input/leader/ElispLeaderReader.h"

#include "input/LeaderKeyLabel.h"
#include "input/leader/LeaderText.h"
#include "input/leader/ModifierPrefixes.h"
#include "model/TextCut.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <vector>

using namespace Qt::StringLiterals;

namespace tollix::LeaderKeyDetector {

namespace {

using Modifier = LeaderKeyLabel::Modifier;

struct Elisp
{
    enum class Kind { list, symbol, string, quoted };

    Kind kind = Kind::symbol;
    // A symbol's name or a string's contents.
    QString text;
    // A list's elements, or the one form a quote wraps.
    std::vector<Elisp> items;
};

const QSet<QString> &elispLeaderVariables()
{
    static const QSet<QString> names = {u"doom-leader-key"_s, u"dotspacemacs-leader-key"_s,
                                        u"evil-leader/leader"_s};
    return names;
}

const QHash<QString, Modifier> &emacsModifierLetters()
{
    static const QHash<QString, Modifier> letters = {
        {u"C"_s, Modifier::control}, {u"M"_s, Modifier::option},  {u"A"_s, Modifier::option},
        {u"S"_s, Modifier::shift},   {u"s"_s, Modifier::command},
    };
    return letters;
}

bool isAtomDelimiter(QChar c)
{
    return c.isSpace() || QStringView(u"()[]\";'`,").contains(c);
}

// A forgiving reader of s-expressions: a missing closer ends its list at
// the end of the text, and so does nesting deeper than the reader follows.
class ElispReader
{
public:
    explicit ElispReader(const QString &text) : m_text(text) {}

    std::vector<Elisp> topLevel()
    {
        std::vector<Elisp> forms;
        for (skip(); !atEnd(); skip()) {
            if (peek() == u')' || peek() == u']') {
                ++m_position;
                continue;
            }
            if (auto form = read())
                forms.push_back(std::move(*form));
        }
        return forms;
    }

private:
    bool atEnd() const { return m_stopped || m_position >= m_text.size(); }
    QChar peek() const { return m_text.at(m_position); }

    void skip()
    {
        while (m_position < m_text.size()) {
            const QChar c = peek();
            if (c == u';') {
                while (m_position < m_text.size() && !LeaderText::isNewline(peek()))
                    ++m_position;
            } else if (c.isSpace()) {
                ++m_position;
            } else {
                return;
            }
        }
    }

    std::optional<Elisp> read()
    {
        skip();
        if (atEnd())
            return std::nullopt;
        const QChar c = peek();
        if (c == u'(' || c == u'[')
            return nested([this] { return list(); });
        if (c == u')' || c == u']')
            return std::nullopt;
        if (c == u'\'' || c == u'`' || c == u',') {
            ++m_position;
            if (c == u',' && m_position < m_text.size() && peek() == u'@')
                ++m_position;
            return nested([this] { return quoted(); });
        }
        if (c == u'"')
            return string();
        return symbol();
    }

    template<class Read> std::optional<Elisp> nested(Read readNested)
    {
        if (m_depth >= LeaderText::maximumNesting) {
            m_stopped = true;
            return std::nullopt;
        }
        ++m_depth;
        std::optional<Elisp> form = readNested();
        --m_depth;
        return form;
    }

    std::optional<Elisp> list()
    {
        ++m_position;
        Elisp form{Elisp::Kind::list, {}, {}};
        for (skip(); !atEnd(); skip()) {
            if (peek() == u')' || peek() == u']') {
                ++m_position;
                break;
            }
            if (auto element = read())
                form.items.push_back(std::move(*element));
        }
        return form;
    }

    std::optional<Elisp> quoted()
    {
        auto inner = read();
        if (!inner)
            return std::nullopt;
        Elisp form{Elisp::Kind::quoted, {}, {}};
        form.items.push_back(std::move(*inner));
        return form;
    }

    Elisp string()
    {
        ++m_position;
        Elisp form{Elisp::Kind::string, {}, {}};
        while (m_position < m_text.size()) {
            const QChar c = m_text.at(m_position++);
            if (c == u'"')
                break;
            if (c == u'\\' && m_position < m_text.size())
                form.text += m_text.at(m_position++);
            else
                form.text += c;
        }
        return form;
    }

    // An atom, or a character literal: "?" with the character (or the
    // backslash and character) after it, then the rest of the atom.
    Elisp symbol()
    {
        Elisp form{Elisp::Kind::symbol, {}, {}};
        if (peek() == u'?') {
            form.text += m_text.at(m_position++);
            const qsizetype take = m_position + 1 < m_text.size() && peek() == u'\\' ? 2 : 1;
            form.text += m_text.mid(m_position, take);
            m_position = std::min(m_position + take, m_text.size());
        }
        const qsizetype start = m_position;
        while (m_position < m_text.size() && !isAtomDelimiter(peek())) {
            if (peek() == u'\\' && m_position + 1 < m_text.size())
                ++m_position;
            form.text += m_text.at(m_position++);
        }
        if (m_position == start && form.text.isEmpty())
            ++m_position;
        return form;
    }

    const QString &m_text;
    qsizetype m_position = 0;
    int m_depth = 0;
    bool m_stopped = false;
};

std::optional<QString> symbolName(const Elisp &form)
{
    if (form.kind == Elisp::Kind::symbol)
        return form.text;
    if (form.kind == Elisp::Kind::quoted)
        return symbolName(form.items.front());
    return std::nullopt;
}

bool isSymbol(const Elisp &form, QStringView name)
{
    return form.kind == Elisp::Kind::symbol && form.text == name;
}

// A string literal's contents, or those of (kbd "...").
std::optional<QString> keyValue(const Elisp &form)
{
    if (form.kind == Elisp::Kind::string)
        return form.text;
    if (form.kind == Elisp::Kind::list && form.items.size() == 2 &&
        isSymbol(form.items[0], u"kbd") && form.items[1].kind == Elisp::Kind::string)
        return form.items[1].text;
    return std::nullopt;
}

// The key description a leader-setting call names: evil-leader's
// set-leader, evil's own set-leader (a local leader is passed over) and
// general.el's definer with a :prefix.
std::optional<QString> leaderCallKey(const Elisp &list)
{
    const std::vector<Elisp> &items = list.items;
    if (items.empty() || items[0].kind != Elisp::Kind::symbol)
        return std::nullopt;
    const QString &head = items[0].text;
    if (head == u"evil-leader/set-leader" && items.size() >= 2)
        return keyValue(items[1]);
    if (head == u"evil-set-leader" && items.size() >= 3) {
        const bool global = items.size() < 4 || isSymbol(items[3], u"nil") ||
                            (items[3].kind == Elisp::Kind::list && items[3].items.empty());
        return global ? keyValue(items[2]) : std::nullopt;
    }
    if (head == u"general-create-definer") {
        for (size_t i = 1; i + 1 < items.size(); ++i) {
            if (symbolName(items[i]) == u":prefix")
                return keyValue(items[i + 1]);
        }
    }
    return std::nullopt;
}

void walk(const Elisp &form, std::optional<QString> &result)
{
    if (form.kind == Elisp::Kind::quoted) {
        walk(form.items.front(), result);
        return;
    }
    if (form.kind != Elisp::Kind::list)
        return;
    if (const auto description = leaderCallKey(form)) {
        if (const auto label = emacsKeyLabel(*description))
            result = label;
    }
    const std::vector<Elisp> &items = form.items;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto name = symbolName(items[i]);
        if (i + 1 < items.size() && name && elispLeaderVariables().contains(*name) &&
            items[i + 1].kind == Elisp::Kind::string) {
            if (const auto label = emacsKeyLabel(items[i + 1].text))
                result = label;
        }
        walk(items[i], result);
    }
}

std::optional<QString> wordLabel(const QString &word)
{
    auto split = ModifierPrefixes::strip(word, emacsModifierLetters());
    if (!split)
        return std::nullopt;
    QString key = split->rest;
    if (characterCount(key) >= 3 && key.startsWith(u'<') && key.endsWith(u'>')) {
        const auto inner =
            ModifierPrefixes::strip(key.mid(1, key.size() - 2), emacsModifierLetters());
        if (!inner)
            return std::nullopt;
        split->modifiers.unite(inner->modifiers);
        key = inner->rest;
    }
    if (key == u"DEL")
        key = u"Backspace"_s;
    return LeaderKeyLabel::format(split->modifiers, key);
}

} // namespace

std::optional<QString> elispLeader(const QString &text)
{
    std::optional<QString> result;
    for (const Elisp &form : ElispReader(text).topLevel())
        walk(form, result);
    return result;
}

std::optional<QString> emacsKeyLabel(const QString &description)
{
    if (description == u" ")
        return u"Space"_s;
    const QStringList words = LeaderText::words(description);
    if (words.isEmpty())
        return std::nullopt;
    QStringList labels;
    for (const QString &word : words) {
        const auto label = wordLabel(word);
        if (!label)
            return std::nullopt;
        labels << *label;
    }
    return labels.join(u' ');
}

} // namespace tollix::LeaderKeyDetector
