#include "input/leader/Json5Text.h"

#include "platform/json/JsonText.h"

namespace tollix::Json5Text {

namespace {

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$';
}

bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || c.isDigit() || c.isMark();
}

// Rewrites the relaxed form as plain JSON, leaving what it does not know
// for the JSON reader to refuse.
class Json5Rewriter
{
public:
    explicit Json5Rewriter(const QString &text) : m_text(text) {}

    std::optional<QString> json()
    {
        while (m_position < m_text.size()) {
            const QChar c = m_text.at(m_position);
            if (startsComment(m_position)) {
                if (!skipComment())
                    return std::nullopt;
            } else if (c == u'"' || c == u'\'') {
                if (!string(c))
                    return std::nullopt;
            } else if (c == u',') {
                ++m_position;
                const QChar next = charAt(afterSpaceAndComments(m_position));
                if (next != u'}' && next != u']')
                    m_json += c;
            } else if (isIdentifierStart(c)) {
                identifier();
            } else {
                // JSON5 white space beyond JSON's (no-break space, BOM, line
                // separators) reads as a plain space.
                m_json += c.isSpace() || c == u'\xfeff' ? QChar(u' ') : c;
                ++m_position;
            }
        }
        return m_json;
    }

private:
    QChar charAt(qsizetype index) const
    {
        return index < m_text.size() ? m_text.at(index) : QChar();
    }

    bool startsComment(qsizetype index) const
    {
        return charAt(index) == u'/' && (charAt(index + 1) == u'/' || charAt(index + 1) == u'*');
    }

    // Past a comment at m_position; false for a block comment left open.
    bool skipComment()
    {
        const qsizetype end = commentEnd(m_position);
        if (end < 0)
            return false;
        m_position = end;
        m_json += u' ';
        return true;
    }

    qsizetype commentEnd(qsizetype start) const
    {
        if (charAt(start + 1) == u'*') {
            const qsizetype close = m_text.indexOf(QStringLiteral("*/"), start + 2);
            return close < 0 ? -1 : close + 2;
        }
        qsizetype end = start + 2;
        while (end < m_text.size() && m_text.at(end) != u'\n' && m_text.at(end) != u'\r' &&
               m_text.at(end) != u'\x2028' && m_text.at(end) != u'\x2029')
            ++end;
        return end;
    }

    qsizetype afterSpaceAndComments(qsizetype index) const
    {
        while (index < m_text.size()) {
            if (m_text.at(index).isSpace() || m_text.at(index) == u'\xfeff') {
                ++index;
            } else if (startsComment(index)) {
                index = commentEnd(index);
                if (index < 0)
                    return m_text.size();
            } else {
                break;
            }
        }
        return index;
    }

    // Copies a string as a double-quoted one: a single-quoted string's
    // double quotes get escaped, "\'" loses its backslash, and an escaped
    // line break continues the string. False when the string is not closed.
    bool string(QChar quote)
    {
        m_json += u'"';
        for (++m_position; m_position < m_text.size(); ++m_position) {
            const QChar c = m_text.at(m_position);
            if (c == quote) {
                m_json += u'"';
                ++m_position;
                return true;
            }
            if (c == u'"') {
                m_json += QStringLiteral("\\\"");
            } else if (c == u'\\' && m_position + 1 < m_text.size()) {
                const QChar escaped = m_text.at(++m_position);
                if (escaped == u'\'')
                    m_json += escaped;
                else if (escaped == u'\r' && charAt(m_position + 1) == u'\n')
                    ++m_position;
                else if (escaped != u'\n' && escaped != u'\r' && escaped != u'\x2028' &&
                         escaped != u'\x2029')
                    m_json += u'\\' + QString(escaped);
            } else {
                m_json += c;
            }
        }
        return false;
    }

    // A bare name followed by ":" is a member name and gets quoted; any other
    // bare word (true, false, null, or what JSON refuses) is copied.
    void identifier()
    {
        const qsizetype start = m_position;
        while (m_position < m_text.size() && isIdentifierPart(m_text.at(m_position)))
            ++m_position;
        const QStringView name = QStringView(m_text).mid(start, m_position - start);
        if (charAt(afterSpaceAndComments(m_position)) == u':')
            m_json += u'"' + name.toString() + u'"';
        else
            m_json += name;
    }

    const QString &m_text;
    qsizetype m_position = 0;
    QString m_json;
};

} // namespace

std::optional<QJsonDocument> parse(const QString &text)
{
    const auto json = Json5Rewriter(text).json();
    if (!json)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = platform::parseJsonText(json->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

} // namespace tollix::Json5Text
