#include "trackers/markdown/JiraWikiMarkup.h"

#include <QHash>
#include <QRegularExpression>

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

bool isWrapped(const MarkdownInline &run)
{
    return !run.isHardBreak() && !run.marks.code &&
           (run.marks.strong || run.marks.em || run.marks.strike);
}

// The link a run is written inside, if any: other links are written as
// their text.
std::optional<QString> writtenLink(const MarkdownInline &run)
{
    if (run.isHardBreak() || !run.marks.link || !linkTarget(*run.marks.link))
        return std::nullopt;
    return run.marks.link;
}

// Whether neighbour shows a letter or digit, or signs of its own emphasis,
// on the side facing run, so that a sign of run's emphasis would stand
// inside a word or against another sign.
bool touchesWord(const MarkdownInline &run, const MarkdownInline &neighbour, bool neighbourBefore)
{
    if (neighbour.isHardBreak() || neighbour.marks.code || neighbour.text.isEmpty() ||
        writtenLink(neighbour) != writtenLink(run))
        return false;
    const QChar facing = neighbourBefore ? neighbour.text.back() : neighbour.text.front();
    return isWrapped(neighbour) ? !facing.isSpace() : facing.isLetterOrNumber();
}

// A run's text in its marks. The notation reads an emphasis sign only at a
// word's edge, next to no space inside: spaces at the run's ends are
// written outside its signs, and between letters the outer signs take the
// braced form. wordBefore and wordAfter: whether letters touch the run.
QString runText(const MarkdownInline &run, bool wordBefore, bool wordAfter)
{
    if (run.isHardBreak())
        return QStringLiteral("\n");
    if (run.marks.code)
        return QStringLiteral("{{") + escaped(run.text) + QStringLiteral("}}");
    qsizetype first = 0;
    while (first < run.text.size() && run.text.at(first).isSpace())
        ++first;
    qsizetype last = run.text.size();
    while (last > first && run.text.at(last - 1).isSpace())
        --last;
    if (first == last)
        return escaped(run.text);
    QList<QChar> signs;
    if (run.marks.strike)
        signs.append(u'-');
    if (run.marks.em)
        signs.append(u'_');
    if (run.marks.strong)
        signs.append(u'*');
    const bool insideWord = (first == 0 && wordBefore) || (last == run.text.size() && wordAfter);
    QString wrapped = escaped(run.text.mid(first, last - first));
    for (qsizetype i = 0; i < signs.size(); ++i) {
        const QString sign = insideWord && i == signs.size() - 1
                                 ? u'{' + QString(signs.at(i)) + u'}'
                                 : QString(signs.at(i));
        wrapped = sign + wrapped + sign;
    }
    return escaped(run.text.left(first)) + wrapped + escaped(run.text.mid(last));
}

QString linkedText(const QString &text, const std::optional<QString> &link)
{
    if (!link)
        return text;
    const std::optional<QString> target = linkTarget(*link);
    if (!target)
        return text;
    if (text.isEmpty() || (text == escaped(*link) && *target == *link))
        return u'[' + *target + u']';
    return u'[' + text + u'|' + *target + u']';
}

// The name the code macro highlights a fence's language by, or nothing for
// a language it does not know: it would highlight that as Java. The macro's
// own names, and common short names for some.
std::optional<QString> codeMacroLanguage(const QString &language)
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> made;
        for (const char *known :
             {"actionscript", "ada",  "applescript", "bash",        "c",      "c#",
              "c++",          "css",  "erlang",      "go",          "groovy", "haskell",
              "html",         "java", "javascript",  "json",        "lua",    "nyan",
              "objc",         "perl", "php",         "python",      "r",      "ruby",
              "scala",        "sql",  "swift",       "visualbasic", "xml",    "yaml"})
            made.insert(QLatin1String(known), QLatin1String(known));
        const std::pair<const char *, const char *> aliases[] = {
            {"js", "javascript"},   {"mjs", "javascript"},
            {"cjs", "javascript"},  {"node", "javascript"},
            {"sh", "bash"},         {"shell", "bash"},
            {"zsh", "bash"},        {"ksh", "bash"},
            {"py", "python"},       {"py3", "python"},
            {"python3", "python"},  {"yml", "yaml"},
            {"cpp", "c++"},         {"cc", "c++"},
            {"cxx", "c++"},         {"hpp", "c++"},
            {"cs", "c#"},           {"csharp", "c#"},
            {"golang", "go"},       {"rb", "ruby"},
            {"pl", "perl"},         {"hs", "haskell"},
            {"erl", "erlang"},      {"htm", "html"},
            {"xhtml", "html"},      {"objective-c", "objc"},
            {"objectivec", "objc"}, {"vb", "visualbasic"},
            {"svg", "xml"},         {"as3", "actionscript"},
        };
        for (const auto &[alias, name] : aliases)
            made.insert(QLatin1String(alias), QLatin1String(name));
        return made;
    }();
    const auto found = names.constFind(language.toLower());
    if (found == names.constEnd())
        return std::nullopt;
    return *found;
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
    const std::optional<QString> language =
        code.language ? codeMacroLanguage(*code.language) : std::nullopt;
    if ((language && !holdsCode) || (holdsNoformat && !holdsCode)) {
        const QString opening =
            language ? QStringLiteral("{code:") + *language + u'}' : QStringLiteral("{code}");
        return opening + u'\n' + text + QStringLiteral("\n{code}");
    }
    return QStringLiteral("{noformat}\n") + text + QStringLiteral("\n{noformat}");
}

// text with the backslash taken from every exclamation mark that cannot
// open an image: one before a space or the end of its line, or one with no
// mark after it on its line that could close the image; "(!)" keeps it, as
// the notation's warning icon. A backslash left at
// the end of a web address would become part of the address the wiki links.
QString withBareExclamations(const QString &text)
{
    QString out = text;
    bool closerAfter = false;
    for (qsizetype at = out.size() - 1; at >= 1; --at) {
        if (out.at(at) == u'\n') {
            closerAfter = false;
            continue;
        }
        if (out.at(at) != u'!' || out.at(at - 1) != u'\\')
            continue;
        const bool canOpen = at + 1 < out.size() && !out.at(at + 1).isSpace();
        const bool warningIcon =
            at >= 2 && out.at(at - 2) == u'(' && at + 1 < out.size() && out.at(at + 1) == u')';
        if ((canOpen && closerAfter) || warningIcon)
            continue;
        out.remove(at - 1, 1);
        --at;
        const bool canClose = at > 0 && !out.at(at - 1).isSpace();
        closerAfter = closerAfter || canClose;
    }
    return out;
}

QString tableCell(const QList<MarkdownInline> &cell)
{
    QString text = inlineText(cell);
    text.replace(u'\n', u' ');
    return text.isEmpty() ? QStringLiteral(" ") : withBareExclamations(text);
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

// text with the full stop of a heading or quote sign that begins a line
// written as its entity, so the line stays text.
QString withPlainLineStarts(QString text)
{
    static const QRegularExpression blockSign(QStringLiteral(R"(^([ \t]*(?:h[1-6]|bq))\.)"),
                                              QRegularExpression::MultilineOption |
                                                  QRegularExpression::CaseInsensitiveOption);
    return text.replace(blockSign, QStringLiteral("\\1&#46;"));
}

// Whether one of the notation's icons, such as ":)" or "(y)", starts at
// text[at]; the others begin or end with a sign that is escaped anyway.
bool startsIcon(const QString &text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c != u':' && c != u';' && c != u'(')
        return false;
    static const QRegularExpression icon(
        QStringLiteral(R"([:;][()PD]|\((y|n|i|x|/|on|off|flag|flagoff)\))"),
        QRegularExpression::CaseInsensitiveOption);
    return icon
        .match(text, at, QRegularExpression::NormalMatch,
               QRegularExpression::AnchorAtOffsetMatchOption)
        .hasMatch();
}

// runs as a heading inside a list item or a quote is shown, as strong text.
QList<MarkdownInline> strongRuns(QList<MarkdownInline> runs)
{
    for (MarkdownInline &run : runs)
        run.marks.strong = true;
    return runs;
}

bool hasText(const QList<MarkdownInline> &runs)
{
    return std::any_of(runs.begin(), runs.end(), [](const MarkdownInline &run) {
        return !run.isHardBreak() && !run.text.isEmpty();
    });
}

// A table's rows as paragraphs, their cells separated by a middle dot.
QList<MarkdownBlock> tableAsParagraphs(const MarkdownBlock &table)
{
    QList<QList<MarkdownBlock::Inlines>> rows{table.header};
    rows.append(table.rows);
    QList<MarkdownBlock> paragraphs;
    for (const QList<MarkdownBlock::Inlines> &row : std::as_const(rows)) {
        MarkdownBlock::Inlines runs;
        for (const MarkdownBlock::Inlines &cell : row) {
            if (!hasText(cell))
                continue;
            if (!runs.isEmpty())
                runs.append(MarkdownInline::textRun(QStringLiteral(" · ")));
            runs.append(cell);
        }
        if (!runs.isEmpty())
            paragraphs.append(MarkdownBlock::paragraph(std::move(runs)));
    }
    return paragraphs;
}

// The blocks inside a list item or a quote as the document sent to Jira
// Cloud has them there: a heading becomes strong text, a quote its blocks,
// a table one paragraph per row, and a rule nothing. A quote's end tag
// inside a quote would end the outer one.
QList<MarkdownBlock> nestedBlocks(const QList<MarkdownBlock> &blocks)
{
    QList<MarkdownBlock> flat;
    for (const MarkdownBlock &each : blocks) {
        switch (each.kind) {
        case MarkdownBlock::Kind::heading:
            if (hasText(each.content))
                flat.append(MarkdownBlock::paragraph(strongRuns(each.content)));
            break;
        case MarkdownBlock::Kind::blockquote:
            flat.append(nestedBlocks(each.children));
            break;
        case MarkdownBlock::Kind::table:
            flat.append(tableAsParagraphs(each));
            break;
        case MarkdownBlock::Kind::rule:
            break;
        case MarkdownBlock::Kind::paragraph:
        case MarkdownBlock::Kind::list:
        case MarkdownBlock::Kind::codeBlock:
            flat.append(each);
            break;
        }
    }
    return flat;
}

// The blocks of a quote's body, where code gets an invisible break inside
// each quote tag it holds: the quote's end tag anywhere in its body, even
// inside code, would end the quote.
QList<MarkdownBlock> quoteBody(const QList<MarkdownBlock> &blocks)
{
    QList<MarkdownBlock> body = nestedBlocks(blocks);
    for (MarkdownBlock &each : body) {
        if (each.kind == MarkdownBlock::Kind::codeBlock)
            breakTag(each.text, QLatin1String("{quote"));
        for (QList<MarkdownBlock> &item : each.items)
            item = quoteBody(item);
    }
    return body;
}

} // namespace

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (startsIcon(text, at)) {
            out += QStringLiteral("&#") + QString::number(c.unicode()) + u';';
        } else if (c == u'\\') {
            // A backslash before another sign would escape it or break the
            // line; the entity is always a plain backslash.
            out += QLatin1String("&#92;");
        } else if (c == u'|') {
            // A table row ends its cell at every pipe, escaped or not.
            out += QLatin1String("&#124;");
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
            const MarkdownInline &run = runs.at(i);
            const std::optional<QString> own = run.isHardBreak() ? std::nullopt : run.marks.link;
            if (own != link)
                break;
            const bool wordBefore = i > 0 && touchesWord(run, runs.at(i - 1), true);
            const bool wordAfter = i + 1 < runs.size() && touchesWord(run, runs.at(i + 1), false);
            text += runText(run, wordBefore, wordAfter);
        }
        out += linkedText(text, link);
    }
    return withPlainLineStarts(out);
}

QStringList listLines(bool ordered, const QList<QList<MarkdownBlock>> &items, const QString &prefix)
{
    const QString marker = prefix + (ordered ? u'#' : u'*');
    QStringList lines;
    for (const QList<MarkdownBlock> &item : items) {
        QStringList texts;
        QStringList nested;
        QStringList others;
        for (const MarkdownBlock &child : nestedBlocks(item)) {
            switch (child.kind) {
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
                others.append(block(child));
                break;
            case MarkdownBlock::Kind::heading:
            case MarkdownBlock::Kind::blockquote:
            case MarkdownBlock::Kind::table:
            case MarkdownBlock::Kind::rule:
                break;
            }
        }
        lines.append(withBareExclamations(marker + u' ' + texts.join(itemBreak)));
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
        return u'h' + QString::number(std::clamp(block.level, 1, 6)) + QStringLiteral(". ") +
               withBareExclamations(text);
    }
    case MarkdownBlock::Kind::paragraph:
        return withBareExclamations(inlineText(block.content));
    case MarkdownBlock::Kind::list:
        return listLines(block.ordered, block.items, {}).join(u'\n');
    case MarkdownBlock::Kind::codeBlock:
        return codeBlock(block);
    case MarkdownBlock::Kind::blockquote:
        return QStringLiteral("{quote}\n") + render(quoteBody(block.children)) +
               QStringLiteral("\n{quote}");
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
