#include "trackers/markdown/JiraWikiMarkup.h"

#include <algorithm>
#include <optional>

namespace tollix::JiraWikiMarkup {

namespace {

// The wiki's own line break, written between the texts of a list item.
const QString itemBreak = QStringLiteral(" \\\\ ");

bool isMarkupSign(QChar c)
{
    switch (c.unicode()) {
    case u'*':
    case u'_':
    case u'-':
    case u'+':
    case u'^':
    case u'~':
    case u'?':
    case u'#':
    case u'{':
    case u'}':
    case u'[':
    case u']':
    case u'!':
    case u'|':
        return true;
    default:
        return false;
    }
}

// A link address as a link target, or nothing when it is no web or mail
// address: other targets would name a user ("~"), an attachment ("^") or a
// page. Signs that would end the link or start a macro or image inside it
// are percent-encoded.
std::optional<QString> linkTarget(const QString &url)
{
    const bool webOrMail = url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
                           url.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    if (!webOrMail)
        return std::nullopt;
    QString target;
    target.reserve(url.size());
    for (const QChar c : url) {
        switch (c.unicode()) {
        case u'|':
        case u'[':
        case u']':
        case u'{':
        case u'}':
        case u'!':
        case u' ':
        case u'\n':
        case u'\t':
            target += QLatin1Char('%') +
                      QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
            break;
        default:
            target += c;
        }
    }
    return target;
}

QString runText(const MarkdownInline &run)
{
    if (run.isHardBreak())
        return QStringLiteral("\n");
    const QString text = escaped(run.text);
    if (run.marks.code)
        return QStringLiteral("{{") + text + QStringLiteral("}}");
    QString wrapped = text;
    if (run.marks.strike)
        wrapped = u'-' + wrapped + u'-';
    if (run.marks.em)
        wrapped = u'_' + wrapped + u'_';
    if (run.marks.strong)
        wrapped = u'*' + wrapped + u'*';
    return wrapped;
}

QString linkedText(const QString &text, const std::optional<QString> &link)
{
    if (!link)
        return text;
    const std::optional<QString> target = linkTarget(*link);
    if (!target)
        return text;
    if (text.isEmpty() || text == escaped(*link))
        return u'[' + *target + u']';
    return u'[' + text + u'|' + *target + u']';
}

// A language name that stays inside the macro's parameter.
bool isPlainLanguage(const QString &language)
{
    return !language.isEmpty() && std::all_of(language.begin(), language.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'+' || c == u'#' || c == u'.' || c == u'_' || c == u'-';
    });
}

bool containsTag(const QString &text, QLatin1String tag)
{
    return text.contains(tag, Qt::CaseInsensitive);
}

// Puts a zero-width space after the brace of every occurrence of tag.
void breakTag(QString &text, QLatin1String tag)
{
    for (qsizetype at = text.indexOf(tag, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(tag, at + tag.size() + 1, Qt::CaseInsensitive))
        text.insert(at + 1, QChar(0x200B));
}

// Code is written as it is: a macro's body is not read as markup. Only the
// macro's own end tag would end it early, so code that holds it goes into
// the other macro, and code that holds both gets an invisible break inside
// each tag.
QString codeBlock(const MarkdownBlock &code)
{
    QString text = code.text;
    while (text.endsWith(u'\n'))
        text.chop(1);
    const QLatin1String codeTag("{code");
    const QLatin1String noformatTag("{noformat");
    const bool holdsCode = containsTag(text, codeTag);
    const bool holdsNoformat = containsTag(text, noformatTag);
    if (holdsCode && holdsNoformat) {
        breakTag(text, codeTag);
        breakTag(text, noformatTag);
    }
    const bool named = code.language && isPlainLanguage(*code.language);
    if ((named && !holdsCode) || (holdsNoformat && !holdsCode)) {
        const QString opening =
            named ? QStringLiteral("{code:") + *code.language + u'}' : QStringLiteral("{code}");
        return opening + u'\n' + text + QStringLiteral("\n{code}");
    }
    return QStringLiteral("{noformat}\n") + text + QStringLiteral("\n{noformat}");
}

QString tableCell(const QList<MarkdownInline> &cell)
{
    QString text = inlineText(cell);
    text.replace(u'\n', u' ');
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

QString tableRow(const QList<QList<MarkdownInline>> &cells, const QString &separator)
{
    QStringList texts;
    for (const QList<MarkdownInline> &cell : cells)
        texts.append(tableCell(cell));
    return separator + texts.join(separator) + separator;
}

QString table(const MarkdownBlock &table)
{
    QStringList lines;
    const bool hasHeader =
        std::any_of(table.header.begin(), table.header.end(),
                    [](const QList<MarkdownInline> &cell) { return !inlineText(cell).isEmpty(); });
    if (hasHeader)
        lines.append(tableRow(table.header, QStringLiteral("||")));
    for (const QList<QList<MarkdownInline>> &row : table.rows)
        lines.append(tableRow(row, QStringLiteral("|")));
    return lines.join(u'\n');
}

} // namespace

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\') {
            // A backslash before another sign would escape it or break the
            // line; the entity is always a plain backslash.
            out += QLatin1String("&#92;");
        } else {
            if (isMarkupSign(c))
                out += u'\\';
            out += c;
        }
    }
    return out;
}

QString inlineText(const QList<MarkdownInline> &runs)
{
    QString out;
    qsizetype i = 0;
    while (i < runs.size()) {
        const std::optional<QString> link =
            runs.at(i).isHardBreak() ? std::nullopt : runs.at(i).marks.link;
        QString text;
        for (; i < runs.size(); ++i) {
            const std::optional<QString> own =
                runs.at(i).isHardBreak() ? std::nullopt : runs.at(i).marks.link;
            if (own != link)
                break;
            text += runText(runs.at(i));
        }
        out += linkedText(text, link);
    }
    return out;
}

QStringList listLines(bool ordered, const QList<QList<MarkdownBlock>> &items, const QString &prefix)
{
    const QString marker = prefix + (ordered ? u'#' : u'*');
    QStringList lines;
    for (const QList<MarkdownBlock> &item : items) {
        QStringList texts;
        QStringList nested;
        QStringList others;
        for (const MarkdownBlock &child : item) {
            switch (child.kind) {
            case MarkdownBlock::Kind::heading:
            case MarkdownBlock::Kind::paragraph: {
                QString text = inlineText(child.content);
                text.replace(QLatin1String("\n"), itemBreak);
                if (!text.isEmpty())
                    texts.append(text);
                break;
            }
            case MarkdownBlock::Kind::list:
                nested.append(listLines(child.ordered, child.items, marker));
                break;
            case MarkdownBlock::Kind::codeBlock:
            case MarkdownBlock::Kind::blockquote:
            case MarkdownBlock::Kind::table:
            case MarkdownBlock::Kind::rule:
                others.append(block(child));
                break;
            }
        }
        lines.append(marker + u' ' + texts.join(itemBreak));
        lines.append(nested);
        lines.append(others);
    }
    return lines;
}

QString block(const MarkdownBlock &block)
{
    switch (block.kind) {
    case MarkdownBlock::Kind::heading: {
        const QString text = inlineText(block.content);
        if (text.isEmpty())
            return {};
        return u'h' + QString::number(std::clamp(block.level, 1, 6)) + QStringLiteral(". ") + text;
    }
    case MarkdownBlock::Kind::paragraph:
        return inlineText(block.content);
    case MarkdownBlock::Kind::list:
        return listLines(block.ordered, block.items, {}).join(u'\n');
    case MarkdownBlock::Kind::codeBlock:
        return codeBlock(block);
    case MarkdownBlock::Kind::blockquote:
        return QStringLiteral("{quote}\n") + render(block.children) + QStringLiteral("\n{quote}");
    case MarkdownBlock::Kind::table:
        return table(block);
    case MarkdownBlock::Kind::rule:
        return QStringLiteral("----");
    }
    return {};
}

QString render(const QList<MarkdownBlock> &blocks)
{
    QStringList parts;
    for (const MarkdownBlock &each : blocks) {
        QString text = block(each);
        if (!text.isEmpty())
            parts.append(std::move(text));
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace tollix::JiraWikiMarkup
