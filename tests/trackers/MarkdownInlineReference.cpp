#include "trackers/MarkdownInlineReference.h"

#include <QRegularExpression>

#include <optional>

namespace tollix::test {

namespace {

struct Autolink
{
    QString text;
    QString address;
    qsizetype end;
};

struct Link
{
    qsizetype textLo;
    qsizetype textHi;
    QString url;
    qsizetype end;
};

class Reference
{
public:
    explicit Reference(const QString &text) : c(text) {}

    void parse(qsizetype from, qsizetype to, const MarkdownMarks &marks,
               QList<MarkdownInline> &out) const
    {
        QString pending;
        const auto flush = [&] {
            append(pending, marks, out);
            pending.clear();
        };
        const bool inLink = marks.link.has_value();
        qsizetype i = from;
        while (i < to) {
            const QChar ch = c.at(i);
            if (ch == u'\\') {
                if (i + 1 >= to) {
                    pending += ch;
                    ++i;
                } else if (c.at(i + 1) == u'\n') {
                    flush();
                    out.append(MarkdownInline::hardBreak());
                    i += 2;
                } else if (c.at(i + 1).unicode() < 128 &&
                           (c.at(i + 1).isPunct() || c.at(i + 1).isSymbol())) {
                    pending += c.at(i + 1);
                    i += 2;
                } else {
                    pending += ch;
                    ++i;
                }
            } else if (ch == u'\n') {
                flush();
                out.append(MarkdownInline::hardBreak());
                ++i;
            } else if (ch == u'`') {
                const qsizetype n = run(i, to, u'`');
                const qsizetype j = i + n;
                const std::optional<qsizetype> k = j < to ? closingTicks(j, to, n) : std::nullopt;
                if (!k) {
                    pending += c.mid(i, n);
                    i = j;
                    continue;
                }
                QString content = c.mid(j, *k - j);
                content.replace(u'\n', u' ');
                bool other = false;
                for (const QChar x : content)
                    other = other || x != u' ';
                if (content.size() >= 2 && content.startsWith(u' ') && content.endsWith(u' ') &&
                    other)
                    content = content.mid(1, content.size() - 2);
                flush();
                MarkdownMarks code;
                code.code = true;
                code.link = marks.link;
                append(content, code, out);
                i = *k + n;
            } else if (ch == u'!' && i + 1 < to && c.at(i + 1) == u'[') {
                const std::optional<Link> m = matchLink(i + 1, to);
                if (!m) {
                    pending += ch;
                    ++i;
                    continue;
                }
                flush();
                QString alt = c.mid(m->textLo, m->textHi - m->textLo);
                while (alt.startsWith(u' ') || alt.startsWith(u'\t'))
                    alt.remove(0, 1);
                while (alt.endsWith(u' ') || alt.endsWith(u'\t'))
                    alt.chop(1);
                MarkdownMarks linked = marks;
                linked.link = m->url;
                append(alt.isEmpty() ? m->url : alt, linked, out);
                i = m->end;
            } else if (ch == u'[') {
                const std::optional<Link> m = inLink ? std::nullopt : matchLink(i, to);
                if (!m) {
                    pending += ch;
                    ++i;
                    continue;
                }
                flush();
                MarkdownMarks linked = marks;
                linked.link = m->url;
                if (m->textLo == m->textHi)
                    append(m->url, linked, out);
                else
                    parse(m->textLo, m->textHi, linked, out);
                i = m->end;
            } else if ((ch == u'<' || ch == u'h') && !inLink) {
                const std::optional<Autolink> m = ch == u'<' ? angle(i, to) : bare(i, from, to);
                if (!m) {
                    pending += ch;
                    ++i;
                    continue;
                }
                flush();
                MarkdownMarks linked = marks;
                linked.link = m->address;
                append(m->text, linked, out);
                i = m->end;
            } else if (ch == u'*' || ch == u'_' || ch == u'~') {
                const qsizetype r = run(i, to, ch);
                const int width = ch == u'~' || r >= 2 ? 2 : 1;
                const auto opens = [&](qsizetype at) {
                    return at < to && !c.at(at).isSpace() &&
                           !(ch == u'_' && i >= 1 && c.at(i - 1).isLetterOrNumber());
                };
                if (r >= width && opens(i + width)) {
                    if (const std::optional<qsizetype> close = closing(i + width, to, ch, width)) {
                        flush();
                        MarkdownMarks inner = marks;
                        (ch == u'~' ? inner.strike : width == 2 ? inner.strong : inner.em) = true;
                        parse(i + width, *close, inner, out);
                        i = *close + width;
                        continue;
                    }
                }
                if (ch != u'~' && r >= 2 && opens(i + 1)) {
                    if (const std::optional<qsizetype> close = closing(i + 1, to, ch, 1)) {
                        flush();
                        MarkdownMarks inner = marks;
                        inner.em = true;
                        parse(i + 1, *close, inner, out);
                        i = *close + 1;
                        continue;
                    }
                }
                pending += c.mid(i, r);
                i += r;
            } else {
                pending += ch;
                ++i;
            }
        }
        flush();
    }

private:
    static void append(const QString &text, const MarkdownMarks &marks, QList<MarkdownInline> &out)
    {
        if (text.isEmpty())
            return;
        if (!out.isEmpty() && !out.last().isHardBreak() && out.last().marks == marks)
            out.last().text += text;
        else
            out.append(MarkdownInline::textRun(text, marks));
    }

    qsizetype run(qsizetype i, qsizetype to, QChar ch) const
    {
        qsizetype end = i;
        while (end < to && c.at(end) == ch)
            ++end;
        return end - i;
    }

    std::optional<qsizetype> closingTicks(qsizetype from, qsizetype to, qsizetype n) const
    {
        qsizetype p = from;
        while (p < to) {
            if (c.at(p) == u'`') {
                const qsizetype r = run(p, to, u'`');
                if (r == n)
                    return p;
                p += r;
            } else {
                ++p;
            }
        }
        return std::nullopt;
    }

    std::optional<Link> matchLink(qsizetype open, qsizetype to) const
    {
        if (open >= to)
            return std::nullopt;
        qsizetype p = open;
        int depth = 0;
        qsizetype close = -1;
        while (p < to) {
            if (c.at(p) == u'\\') {
                p += 2;
            } else if (c.at(p) == u'[') {
                ++depth;
                ++p;
            } else if (c.at(p) == u']') {
                if (--depth == 0) {
                    close = p;
                    break;
                }
                ++p;
            } else {
                ++p;
            }
        }
        if (close < 0 || close + 1 >= to || c.at(close + 1) != u'(' || close + 2 >= to)
            return std::nullopt;
        qsizetype q = close + 2;
        int parens = 0;
        while (true) {
            if (q >= to)
                return std::nullopt;
            const QChar x = c.at(q);
            if (x == u'\n')
                return std::nullopt;
            if (x == u'\\') {
                q += 2;
                continue;
            }
            if (x == u'(') {
                ++parens;
            } else if (x == u')') {
                if (parens == 0)
                    break;
                --parens;
            }
            ++q;
        }
        QString dest = c.mid(close + 2, q - close - 2);
        while (dest.startsWith(u' ') || dest.startsWith(u'\t'))
            dest.remove(0, 1);
        while (dest.endsWith(u' ') || dest.endsWith(u'\t'))
            dest.chop(1);
        QString url = dest;
        if (dest.startsWith(u'<') && dest.contains(u'>'))
            url = dest.mid(1, dest.indexOf(u'>') - 1);
        else if (dest.contains(u' '))
            url = dest.left(dest.indexOf(u' '));
        return Link{open + 1, close, url, q + 1};
    }

    std::optional<Autolink> angle(qsizetype open, qsizetype to) const
    {
        if (open + 1 >= to)
            return std::nullopt;
        qsizetype p = open + 1;
        while (p < to && c.at(p) != u'>') {
            if (c.at(p).isSpace() || c.at(p) == u'<')
                return std::nullopt;
            ++p;
        }
        if (p >= to)
            return std::nullopt;
        const QString address = c.mid(open + 1, p - open - 1);
        if (address.startsWith(QLatin1String("http://")) ||
            address.startsWith(QLatin1String("https://")) ||
            address.startsWith(QLatin1String("mailto:")))
            return Autolink{address, address, p + 1};
        static const QRegularExpression mail(QStringLiteral(
            "^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
            "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$"));
        if (mail.match(address).hasMatch())
            return Autolink{address, QStringLiteral("mailto:") + address, p + 1};
        return std::nullopt;
    }

    std::optional<Autolink> bare(qsizetype start, qsizetype from, qsizetype to) const
    {
        if (start > from && !c.at(start - 1).isSpace() && c.at(start - 1) != u'(')
            return std::nullopt;
        const QString head = c.mid(start, std::min<qsizetype>(8, to - start));
        if (!head.startsWith(QLatin1String("https://")) &&
            !head.startsWith(QLatin1String("http://")))
            return std::nullopt;
        qsizetype end = start;
        while (end < to && !c.at(end).isSpace() && c.at(end) != u'<')
            ++end;
        while (end > start && QStringLiteral(".,;:!?)'\"*_").contains(c.at(end - 1)))
            --end;
        if (end - start <= 8)
            return std::nullopt;
        const QString address = c.mid(start, end - start);
        return Autolink{address, address, end};
    }

    std::optional<qsizetype> closing(qsizetype from, qsizetype to, QChar ch, int width) const
    {
        qsizetype p = from;
        while (p < to) {
            const QChar x = c.at(p);
            if (x == u'\\') {
                p += 2;
            } else if (x == u'`') {
                const qsizetype n = run(p, to, u'`');
                const std::optional<qsizetype> k = closingTicks(p + n, to, n);
                p = k ? *k + n : p + n;
            } else if (x == u'[') {
                const std::optional<Link> m = matchLink(p, to);
                p = m ? m->end : p + 1;
            } else if (x != ch) {
                ++p;
            } else {
                const qsizetype r = run(p, to, ch);
                const bool afterSpace = p == from || c.at(p - 1).isSpace();
                const bool canClose =
                    !afterSpace && !(ch == u'_' && p + r < to && c.at(p + r).isLetterOrNumber());
                if (canClose) {
                    if (width == 1 && r == 1)
                        return p;
                    if (width == 1 && r >= 3)
                        return p + r - 1;
                    if (width == 2 && r >= 2)
                        return p + r - 2;
                }
                p += r;
            }
        }
        return std::nullopt;
    }

    QString c;
};

} // namespace

QList<MarkdownInline> referenceInlines(const QString &text)
{
    QList<MarkdownInline> out;
    Reference(text).parse(0, text.size(), {}, out);
    qsizetype begin = 0;
    qsizetype end = out.size();
    while (begin < end && out.at(begin).isHardBreak())
        ++begin;
    while (end > begin && out.at(end - 1).isHardBreak())
        --end;
    return out.mid(begin, end - begin);
}

} // namespace tollix::test
