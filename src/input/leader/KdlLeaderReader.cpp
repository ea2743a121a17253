#include "input/leader/KdlLeaderReader.h"

#include "input/LeaderKeyLabel.h"
#include "input/leader/LeaderText.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <vector>

using namespace Qt::StringLiterals;

namespace tollix::LeaderKeyDetector {

namespace {

using Modifier = LeaderKeyLabel::Modifier;

struct KdlToken
{
    enum class Kind { word, string, open, close, end, slashdash };

    Kind kind;
    QString text;
};

struct KdlNode
{
    QString name;
    QStringList arguments;
    std::vector<KdlNode> children;
};

// Splits KDL text into tokens: comments (nested block comments included)
// and line continuations leave nothing, newlines and ";" end a node.
class KdlTokenizer
{
public:
    explicit KdlTokenizer(const QString &text) : m_text(text) {}

    QList<KdlToken> tokens()
    {
        using Kind = KdlToken::Kind;
        QList<KdlToken> found;
        while (m_position < m_text.size()) {
            const QChar c = m_text.at(m_position);
            const QChar next = charAt(m_position + 1);
            if (LeaderText::isNewline(c) || c == u';') {
                found.append({Kind::end, {}});
                ++m_position;
            } else if (c.isSpace()) {
                ++m_position;
            } else if (c == u'/' && next == u'/') {
                while (m_position < m_text.size() && !LeaderText::isNewline(m_text.at(m_position)))
                    ++m_position;
            } else if (c == u'/' && next == u'*') {
                skipBlockComment();
            } else if (c == u'/' && next == u'-') {
                found.append({Kind::slashdash, {}});
                m_position += 2;
            } else if (c == u'\\') {
                skipLineContinuation();
            } else if (c == u'{' || c == u'}') {
                found.append({c == u'{' ? Kind::open : Kind::close, {}});
                ++m_position;
            } else if (c == u'"') {
                found.append({Kind::string, quotedString()});
            } else if (const auto raw = rawString()) {
                found.append({Kind::string, *raw});
            } else {
                found.append({Kind::word, bareWord()});
            }
        }
        return found;
    }

private:
    QChar charAt(qsizetype index) const
    {
        return index < m_text.size() ? m_text.at(index) : QChar();
    }

    void skipBlockComment()
    {
        m_position += 2;
        int depth = 1;
        while (depth > 0 && m_position < m_text.size()) {
            const QChar c = m_text.at(m_position);
            const QChar next = charAt(m_position + 1);
            if (c == u'/' && next == u'*') {
                ++depth;
                m_position += 2;
            } else if (c == u'*' && next == u'/') {
                --depth;
                m_position += 2;
            } else {
                ++m_position;
            }
        }
    }

    // Up to and including the next line break; a CR LF pair is one break.
    void skipLineContinuation()
    {
        while (m_position < m_text.size() && !LeaderText::isNewline(m_text.at(m_position)))
            ++m_position;
        if (m_position < m_text.size()) {
            const bool crlf = m_text.at(m_position) == u'\r' && charAt(m_position + 1) == u'\n';
            m_position += crlf ? 2 : 1;
        }
    }

    QString quotedString()
    {
        ++m_position;
        QString contents;
        while (m_position < m_text.size()) {
            const QChar c = m_text.at(m_position++);
            if (c == u'"')
                break;
            if (c == u'\\' && m_position < m_text.size()) {
                const QChar escaped = m_text.at(m_position++);
                contents += escaped == u'n'   ? QChar(u'\n')
                            : escaped == u't' ? QChar(u'\t')
                                              : escaped;
            } else {
                contents += c;
            }
        }
        return contents;
    }

    // r"…", r#"…"#, #"…"#: taken literally up to a quote and as many "#" as
    // opened it. None, and nothing consumed, when no raw string starts here.
    std::optional<QString> rawString()
    {
        qsizetype position = m_position;
        const bool prefixed = charAt(position) == u'r';
        if (prefixed)
            ++position;
        qsizetype hashes = 0;
        while (charAt(position) == u'#') {
            ++hashes;
            ++position;
        }
        if (charAt(position) != u'"' || (!prefixed && hashes == 0))
            return std::nullopt;
        ++position;
        const QString terminator = u"\""_s + QString(hashes, u'#');
        qsizetype end = m_text.indexOf(terminator, position);
        if (end < 0)
            end = m_text.size();
        m_position = std::min(end + terminator.size(), m_text.size());
        return m_text.mid(position, end - position);
    }

    QString bareWord()
    {
        const qsizetype start = m_position;
        while (m_position < m_text.size()) {
            const QChar c = m_text.at(m_position);
            if (c.isSpace() || c == u';' || c == u'{' || c == u'}' || c == u'"')
                break;
            ++m_position;
        }
        return m_text.mid(start, m_position - start);
    }

    const QString &m_text;
    qsizetype m_position = 0;
};

// Builds nodes from tokens, forgiving stray braces; a block nested deeper
// than the reader follows ends the reading there.
class KdlParser
{
public:
    explicit KdlParser(const QList<KdlToken> &tokens) : m_tokens(tokens) {}

    std::vector<KdlNode> document() { return nodes(false); }

private:
    using Kind = KdlToken::Kind;

    bool atEnd() const { return m_stopped || m_position >= m_tokens.size(); }
    Kind kind() const { return m_tokens.at(m_position).kind; }

    std::vector<KdlNode> nodes(bool nested)
    {
        std::vector<KdlNode> found;
        while (!atEnd()) {
            switch (kind()) {
            case Kind::word:
            case Kind::string:
                if (auto read = node())
                    found.push_back(std::move(*read));
                break;
            case Kind::end:
                ++m_position;
                break;
            case Kind::slashdash:
                ++m_position;
                node();
                break;
            case Kind::close:
                ++m_position;
                if (nested)
                    return found;
                break;
            case Kind::open:
                ++m_position;
                block();
                break;
            }
        }
        return found;
    }

    // The nodes of a block whose "{" was just consumed.
    std::vector<KdlNode> block()
    {
        if (m_depth >= LeaderText::maximumNesting) {
            m_stopped = true;
            return {};
        }
        ++m_depth;
        std::vector<KdlNode> children = nodes(true);
        --m_depth;
        return children;
    }

    std::optional<KdlNode> node()
    {
        while (!atEnd() && kind() == Kind::end)
            ++m_position;
        if (atEnd())
            return std::nullopt;
        if (kind() != Kind::word && kind() != Kind::string) {
            if (kind() == Kind::open) {
                ++m_position;
                block();
            }
            return std::nullopt;
        }
        KdlNode read{m_tokens.at(m_position++).text, {}, {}};
        while (!atEnd()) {
            const KdlToken &token = m_tokens.at(m_position);
            switch (token.kind) {
            case Kind::word:
                ++m_position;
                if (token.text.endsWith(u'=')) {
                    if (!atEnd() && kind() == Kind::string)
                        ++m_position;
                } else if (!token.text.contains(u'=')) {
                    read.arguments << token.text;
                }
                break;
            case Kind::string:
                ++m_position;
                read.arguments << token.text;
                break;
            case Kind::slashdash:
                ++m_position;
                skipSlashdashed();
                break;
            case Kind::open:
                ++m_position;
                read.children = block();
                return read;
            case Kind::close:
                return read;
            case Kind::end:
                ++m_position;
                return read;
            }
        }
        return read;
    }

    // What a "/-" inside a node comments out: one argument or a block.
    void skipSlashdashed()
    {
        if (atEnd())
            return;
        if (kind() == Kind::word || kind() == Kind::string || kind() == Kind::slashdash) {
            ++m_position;
        } else if (kind() == Kind::open) {
            ++m_position;
            block();
        }
    }

    const QList<KdlToken> &m_tokens;
    qsizetype m_position = 0;
    int m_depth = 0;
    bool m_stopped = false;
};

const KdlNode *lastSwitchToMode(const KdlNode &bind)
{
    for (auto child = bind.children.rbegin(); child != bind.children.rend(); ++child) {
        if (child->name == u"SwitchToMode" && !child->arguments.isEmpty())
            return &*child;
    }
    return nullptr;
}

} // namespace

std::optional<QString> zellijLeader(const QString &text)
{
    const QList<KdlToken> tokens = KdlTokenizer(text).tokens();
    const std::vector<KdlNode> nodes = KdlParser(tokens).document();
    bool startsLocked = false;
    std::optional<QString> tmuxEntry, unlock;
    for (const KdlNode &node : nodes) {
        if (node.name == u"default_mode") {
            startsLocked =
                !node.arguments.isEmpty() && node.arguments.first().toLower() == u"locked";
            continue;
        }
        if (node.name != u"keybinds")
            continue;
        for (const KdlNode &mode : node.children) {
            const QString modeName = mode.name.toLower();
            for (const KdlNode &bind : mode.children) {
                if (bind.name != u"bind" || bind.arguments.isEmpty())
                    continue;
                const KdlNode *action = lastSwitchToMode(bind);
                if (!action)
                    continue;
                const auto label = zellijKeyLabel(bind.arguments.first());
                if (!label)
                    continue;
                const QString target = action->arguments.first().toLower();
                if (target == u"tmux" && modeName != u"tmux")
                    tmuxEntry = label;
                else if (target == u"normal" && modeName == u"locked")
                    unlock = label;
            }
        }
    }
    if (tmuxEntry)
        return tmuxEntry;
    return startsLocked ? unlock : std::nullopt;
}

std::optional<QString> zellijKeyLabel(const QString &text)
{
    const QStringList parts = LeaderText::words(text);
    if (parts.isEmpty())
        return std::nullopt;
    QSet<Modifier> modifiers;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString word = parts.at(i).toLower();
        if (word == u"ctrl")
            modifiers.insert(Modifier::control);
        else if (word == u"alt")
            modifiers.insert(Modifier::option);
        else if (word == u"shift")
            modifiers.insert(Modifier::shift);
        else if (word == u"super")
            modifiers.insert(Modifier::command);
        else
            return std::nullopt;
    }
    return LeaderKeyLabel::format(modifiers, parts.last());
}

} // namespace tollix::LeaderKeyDetector
