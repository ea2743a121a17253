#include "trackers/markdown/MarkdownParser.h"
#include "trackers/markdown/MarkdownBlockReader.h"

#include "trackers/MarkdownDump.h"
#include "trackers/MarkdownInlineReference.h"

#include <QRandomGenerator>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;
using tollix::test::dumpBlocks;
using tollix::test::dumpRuns;

namespace {

struct Case
{
    const char16_t *markdown;
    const char16_t *expected;
};

QString blocksOf(const QString &markdown)
{
    return dumpBlocks(MarkdownParser::parse(markdown));
}

QString runsOf(const QString &text)
{
    return dumpRuns(MarkdownParser::parseInlines(text));
}

TEST(MarkdownInlinesTest, ReadsTheInlineGrammar)
{
    const Case cases[] = {
        // Line breaks.
        {u"a\nb", uR"~("a" / "b")~"},
        {u"a\\\nb", uR"~("a" / "b")~"},
        {u"\n\na\n\n", uR"~("a")~"},
        {u"\n\n", u""},
        {u"", u""},
        // Escapes.
        {uR"~(\*x\*)~", uR"~("*x*")~"},
        {uR"~(\a \\ \`)~", uR"~("\a \ `")~"},
        {u"end\\", uR"~("end\")~"},
        // Code spans.
        {u"`a`", uR"~(code"a")~"},
        {u"`` x ``", uR"~(code"x")~"},
        {u"`` ``", uR"~(code" ")~"},
        {u"`a\nb`", uR"~(code"a b")~"},
        {u"`a *b*", uR"~("`a " em"b")~"},
        {u"```a``b```", uR"~(code"a``b")~"},
        {u"**a `b` c**", uR"~(strong"a " code"b" strong" c")~"},
        {u"[`x`](u)", uR"~(code"x"@u)~"},
        // Links and images.
        {u"[text](target)", uR"~("text"@target)~"},
        {u"[](target)", uR"~("target"@target)~"},
        {u"[a](<x y>)", uR"~("a"@x y)~"},
        {u"[a](url \"title\")", uR"~("a"@url)~"},
        {u"[a](f(x)y)", uR"~("a"@f(x)y)~"},
        {u"[a](ur\nl)", uR"~("[a](ur" / "l)")~"},
        {u"[a]()", uR"~("a"@)~"},
        {u"[a](<>)", uR"~("a"@)~"},
        {u"![alt](image)", uR"~("alt"@image)~"},
        {u"![ ](image)", uR"~("image"@image)~"},
        {u"![a *b*](i)", uR"~("a *b*"@i)~"},
        {u"[a [b] <c> https://x.io *d*](u)", uR"~("a [b] <c> https://x.io "@u em"d"@u)~"},
        {u"[a ![i](img) b](u)", uR"~("a "@u "i"@img " b"@u)~"},
        {u"[a](u)[b](u)", uR"~("ab"@u)~"},
        {u"[a\\](b)](u)", uR"~("a](b)"@u)~"},
        // Autolinks and bare addresses.
        {u"<https://x.io>", uR"~("https://x.io"@https://x.io)~"},
        {u"<mailto:a@b.c>", uR"~("mailto:a@b.c"@mailto:a@b.c)~"},
        {u"<ftp://x.io> <https://a b>", uR"~("<ftp://x.io> <https://a b>")~"},
        {u"see https://x.io/a.", uR"~("see " "https://x.io/a"@https://x.io/a ".")~"},
        {u"(https://x.io/(a))", uR"~("(" "https://x.io/(a"@https://x.io/(a "))")~"},
        {u"ahttps://x.io", uR"~("ahttps://x.io")~"},
        {u"https:// http://a http://ab", uR"~("https:// http://a " "http://ab"@http://ab)~"},
        {u"http://x.io/a_b_", uR"~("http://x.io/a_b"@http://x.io/a_b "_")~"},
        // Emphasis.
        {u"*a* _a_", uR"~(em"a" " " em"a")~"},
        {u"**a** __a__ ~~a~~", uR"~(strong"a" " " strong"a" " " strike"a")~"},
        {u"***a***", uR"~(strong+em"a")~"},
        {u"~a~ * a* a * b", uR"~("~a~ * a* a * b")~"},
        {u"snake_case_name", uR"~("snake_case_name")~"},
        {u"**a*", uR"~(em"*a")~"},
        {u"**a", uR"~("**a")~"},
        {u"a*b*", uR"~("a" em"b")~"},
        {u"*a **b** c*", uR"~(em"a " strong+em"b" em" c")~"},
        {u"*a `*` b*", uR"~(em"a " code"*" em" b")~"},
        {u"*a [*](u) b*", uR"~(em"a " em"*"@u em" b")~"},
        {u"*a \\* b*", uR"~(em"a * b")~"},
        {u"_a_b", uR"~("_a_b")~"},
        {u"**a **b**", uR"~(strong"a **b")~"},
        // A sign joined by a combining mark is no sign.
        {u"*a*\u0301 `b`", u"\"*a*\u0301 \" code\"b\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(runsOf(QString::fromUtf16(c.markdown)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.markdown).toStdString();
}

TEST(MarkdownInlinesTest, MailAddressesInAngleBracketsAreMailLinks)
{
    const Case cases[] = {
        {u"<me@example.com>", uR"~("me@example.com"@mailto:me@example.com)~"},
        {u"mail <first.last+tag@sub.example.co>.",
         uR"~("mail " "first.last+tag@sub.example.co"@mailto:first.last+tag@sub.example.co ".")~"},
        {u"<a_b*c@x-y.io>", uR"~("a_b*c@x-y.io"@mailto:a_b*c@x-y.io)~"},
        {u"<me@localhost>", uR"~("me@localhost"@mailto:me@localhost)~"},
        // Not addresses: the bracket and what follows stay text.
        {u"<me@-example.com>", uR"~("<me@-example.com>")~"},
        {u"<me@example-.com>", uR"~("<me@example-.com>")~"},
        {u"<me@example..com>", uR"~("<me@example..com>")~"},
        {u"<me @example.com>", uR"~("<me @example.com>")~"},
        {u"<@example.com>", uR"~("<@example.com>")~"},
        {u"<me@>", uR"~("<me@>")~"},
        {u"<me@example.com", uR"~("<me@example.com")~"},
        {u"<a\\+b@x.io>", uR"~("<a+b@x.io>")~"},
        {u"<a@b@c.io>", uR"~("<a@b@c.io>")~"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(runsOf(QString::fromUtf16(c.markdown)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.markdown).toStdString();
}

// A link whose address is empty is still a link: its brackets and
// parentheses never show, and an empty one shows nothing at all.
TEST(MarkdownInlinesTest, LinksWithAnEmptyAddressHideTheirSigns)
{
    const Case cases[] = {
        {u"[]()", u""},
        {u"a []() b", uR"~("a  b")~"},
        {u"[a](  )", uR"~("a"@)~"},
        {u"[*a*]() b", uR"~(em"a"@ " b")~"},
        {u"![]()", u""},
        {u"![alt]()", uR"~("alt"@)~"},
        {u"*x []() y*", uR"~(em"x  y")~"},
        // Still no link: no parentheses, or a line break inside them.
        {u"[]", uR"~("[]")~"},
        {u"[a](\n)", uR"~("[a](" / ")")~"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(runsOf(QString::fromUtf16(c.markdown)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.markdown).toStdString();
}

TEST(MarkdownInlinesTest, SummaryTextIsStrongExceptItsCode)
{
    MarkdownMarks strong;
    strong.strong = true;
    EXPECT_EQ(dumpRuns(MarkdownParser::parseInlines(QStringLiteral("a `b` c"), strong)),
              QStringLiteral(R"~(strong"a " code"b" strong" c")~"));
}

// The parser finds closers through tables it builds once; reading the same
// texts the plain way, scanning ahead from every sign, must give the same
// runs.
TEST(MarkdownInlinesTest, AgreesWithThePlainReadingOnRandomTexts)
{
    const QList<QString> pieces{
        QStringLiteral("*"),  QStringLiteral("_"),           QStringLiteral("~"),
        QStringLiteral("`"),  QStringLiteral("["),           QStringLiteral("]"),
        QStringLiteral("("),  QStringLiteral(")"),           QStringLiteral("<"),
        QStringLiteral(">"),  QStringLiteral("!"),           QStringLiteral("\\"),
        QStringLiteral(" "),  QStringLiteral("\n"),          QStringLiteral("a"),
        QStringLiteral("b"),  QStringLiteral("http://x.io"), QStringLiteral("h"),
        QStringLiteral("**"), QStringLiteral("``"),          QStringLiteral("]("),
        QStringLiteral("@"),  QStringLiteral("."),           QStringLiteral("-"),
    };
    QRandomGenerator random(46);
    for (int round = 0; round < 20'000; ++round) {
        QString text;
        const int length = int(random.bounded(1, 24));
        for (int k = 0; k < length; ++k)
            text += pieces.at(random.bounded(pieces.size()));
        const QString expected = dumpRuns(test::referenceInlines(text));
        const QString actual = runsOf(text);
        if (actual != expected) {
            ADD_FAILURE() << "text: " << text.toStdString() << "\nplain: " << expected.toStdString()
                          << "\nparsed: " << actual.toStdString();
            return;
        }
    }
}

TEST(MarkdownBlocksTest, ReadsTheBlockGrammar)
{
    const Case cases[] = {
        {u"", u""},
        {u"  \n\n   ", u""},
        // Headings.
        {u"#Title\n\n####### x", uR"~(p("#Title"), p("####### x"))~"},
        {u"## Title ##", uR"~(h2("Title"))~"},
        {u"## C#", uR"~(h2("C#"))~"},
        {u"#", uR"~(h1())~"},
        {u"### ###", uR"~(h3())~"},
        {u"    # x", u"code(# x)"},
        {u"#\tx", uR"~(h1("x"))~"},
        // Rules.
        {u"***\n- - -\n___", u"hr, hr, hr"},
        {u"a\n---", uR"~(h2("a"))~"},
        {u"a\n===", uR"~(h1("a"))~"},
        {u"--", uR"~(p("--"))~"},
        // Fenced code.
        {u"````\ncode\n```\n````\nafter", uR"~(code(code
```), p("after"))~"},
        {u"~~~\nx\n```", uR"~(code(x
```))~"},
        {u"```\nx\n``` y\n```", uR"~(code(x
``` y))~"},
        {u"```\nx\n\ny", uR"~(code(x

y))~"},
        {u"```json extra words\n{}\n```", uR"~(code:json({}))~"},
        {u"``` a`b\nx", uR"~(p("``` a`b" / "x"))~"},
        {u"~~~ a`b\nx\n~~~", uR"~(code:a`b(x))~"},
        {u"  ```\n    a\n b\n  ```", uR"~(code(  a
b))~"},
        // Collapsible sections.
        {u"<details>\n<summary>More</summary>\n\nbody\n</details>",
         uR"~(p(strong"More"), p("body"))~"},
        {u"<DETAILS open>\n<Summary></SUMMARY>\nx", uR"~(p(), p("x"))~"},
        {u"<detailsx>", uR"~(p("<detailsx>"))~"},
        // Quotes.
        {u"> a\n> b", uR"~(quote[p("a" / "b")])~"},
        {u"> a\nb", uR"~(quote[p("a")], p("b"))~"},
        {u"> - x", uR"~(quote[ul[p("x")]])~"},
        {u">\n>", u"quote[]"},
        {u"> > a", uR"~(quote[quote[p("a")]])~"},
        // Lists.
        {u"1) x", uR"~(ol1[p("x")])~"},
        {u"7. x\n8. y", uR"~(ol7[p("x"); p("y")])~"},
        {u"1234567890. x", uR"~(p("1234567890. x"))~"},
        {u"-x", uR"~(p("-x"))~"},
        {u"1.", u"ol1[]"},
        {u"-     x\n  - y", uR"~(ul[code(x), ul[p("y")]])~"},
        {u"- a\n- b", uR"~(ul[p("a"); p("b")])~"},
        {u"- a\n\n- b", uR"~(ul[p("a"); p("b")])~"},
        {u"- a\n\ntext", uR"~(ul[p("a")], p("text"))~"},
        {u"- a\ntext", uR"~(ul[p("a" / "text")])~"},
        {u"- a\n  - b\n    c\n- d", uR"~(ul[p("a"), ul[p("b" / "c")]; p("d")])~"},
        {u"- a\n1. b", uR"~(ul[p("a")], ol1[p("b")])~"},
        {u"- a\n\n  b", uR"~(ul[p("a"), p("b")])~"},
        {u"- a\n  ---", uR"~(ul[h2("a")])~"},
        {u"- a\n---", uR"~(ul[p("a")], hr)~"},
        {u"- ```\n  code\n  ```", uR"~(ul[code(code)])~"},
        // Tables.
        {u"a | b\n|---|:-:|\n| 1 |\n| 1 | 2 | 3 |\nafter",
         uR"~(table["a" | "b"; "1" | ; "1" | "2"], p("after"))~"},
        {u"| a \\| b | c |\n| --- | --- |\n| `x|y` | |", uR"~(table["a | b" | "c"; "`x" | "y`"])~"},
        {u"a | b\n|- -|-|", uR"~(p("a | b" / "|- -|-|"))~"},
        {u"a | b\n|---|x|", uR"~(p("a | b" / "|---|x|"))~"},
        {u"| a |\n|---|\n\n| b |", uR"~(table["a"], p("| b |"))~"},
        // What ends a paragraph.
        {u"a\n7. b", uR"~(p("a"), ol7[p("b")])~"},
        {u"a\n# b\nc\n```\nd\n```", uR"~(p("a"), h1("b"), p("c"), code(d))~"},
        {u"a\n> b\nc\n<details>\nd\n<summary>e</summary>",
         uR"~(p("a"), quote[p("b")], p("c"), p("d"), p(strong"e"))~"},
        {u"a\nb | c\n--|--", uR"~(p("a"), table["b" | "c"])~"},
        // Indentation: four spaces make code, whatever the lines hold.
        {u"    ```\n    > a\n    - b", u"code(```\n> a\n- b)"},
        {u"    <details>\n    x", u"code(<details>\nx)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(blocksOf(QString::fromUtf16(c.markdown)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.markdown).toStdString();
}

// Pasted stack traces and logs are indented by four spaces or a tab: they
// read as code, their signs as they stand, wherever a block may start.
TEST(MarkdownBlocksTest, IndentedLinesAreCode)
{
    const Case cases[] = {
        {u"    at Foo.bar(Foo.java:12)\n    *x* _y_ [a](b)",
         u"code(at Foo.bar(Foo.java:12)\n*x* _y_ [a](b))"},
        {u"\tdef f(*args, **kw):\n\t\treturn", u"code(def f(*args, **kw):\n    return)"},
        {u"    a\n\n      b\n   \n\nafter", u"code(a\n\n  b), p(\"after\")"},
        {u"    a\nb", u"code(a), p(\"b\")"},
        {u"text\n\n    code", u"p(\"text\"), code(code)"},
        {u"    # x\n    ---\n    - y\n    > z", u"code(# x\n---\n- y\n> z)"},
        // Four spaces do not interrupt a paragraph: they continue it.
        {u"a\n    b *c*", uR"~(p("a" / "b " em"c"))~"},
        {u"a\n    - b\n    # c", uR"~(p("a" / "- b" / "# c"))~"},
        // Inside a list item or a quote, indentation counts from its content.
        {u"- item\n\n      code *x*", uR"~(ul[p("item"), code(code *x*)])~"},
        {u"- item\n    more", uR"~(ul[p("item" / "more")])~"},
        {u"1.     x", u"ol1[code(x)]"},
        {u">     q *r*", u"quote[code(q *r*)]"},
        {u"   a", uR"~(p("a"))~"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(blocksOf(QString::fromUtf16(c.markdown)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.markdown).toStdString();
}

TEST(MarkdownBlocksTest, UnderlinedTextIsAHeading)
{
    const Case cases[] = {
        {u"Title\n=====", uR"~(h1("Title"))~"},
        {u"Another\n-----", uR"~(h2("Another"))~"},
        {u"**Bold** title\n=", uR"~(h1(strong"Bold" " title"))~"},
        {u"a\n-", uR"~(h2("a"))~"},
        {u"  a  \n   ===   ", uR"~(h1("a"))~"},
        // The paragraph's lines make one heading line.
        {u"a\nb\n---\nc", uR"~(h2("a b"), p("c"))~"},
        {u"p\n\nTitle\n---\n\n---", uR"~(p("p"), h2("Title"), hr)~"},
        // Not an underline: a rule with spaces, other signs, or too deep.
        {u"a\n- - -", uR"~(p("a"), hr)~"},
        {u"a\n***", uR"~(p("a"), hr)~"},
        {u"a\n= =", uR"~(p("a" / "= ="))~"},
        {u"a\n==-", uR"~(p("a" / "==-"))~"},
        {u"a\n    ===", uR"~(p("a" / "==="))~"},
        // Nothing above it to underline.
        {u"===\n\n---", uR"~(p("==="), hr)~"},
        {u"# a\n===", uR"~(h1("a"), p("==="))~"},
        {u"> a\n---", uR"~(quote[p("a")], hr)~"},
        {u"> a\n> ===", uR"~(quote[h1("a")])~"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(blocksOf(QString::fromUtf16(c.markdown)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.markdown).toStdString();
}

TEST(MarkdownBlocksTest, AnotherMarkerSignStartsAnotherList)
{
    const Case cases[] = {
        {u"* a\n+ b", uR"~(ul[p("a")], ul[p("b")])~"},
        {u"- a\n- b\n* c\n* d", uR"~(ul[p("a"); p("b")], ul[p("c"); p("d")])~"},
        {u"- a\n\n+ b", uR"~(ul[p("a")], ul[p("b")])~"},
        {u"1. a\n2) b", uR"~(ol1[p("a")], ol2[p("b")])~"},
        {u"1) a\n2) b\n3. c", uR"~(ol1[p("a"); p("b")], ol3[p("c")])~"},
        {u"- a\n  * b\n  + c", uR"~(ul[p("a"), ul[p("b")], ul[p("c")]])~"},
        {u"+ a\n+ b", uR"~(ul[p("a"); p("b")])~"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(blocksOf(QString::fromUtf16(c.markdown)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.markdown).toStdString();
}

TEST(MarkdownBlocksTest, LineEndsOfAnyStyleAndTabsReadAlike)
{
    const QString unix = QStringLiteral("- a\n    - b\n\n```\n    x\n```\n");
    EXPECT_EQ(MarkdownParser::parse(QStringLiteral("- a\r\n\t- b\r\r```\n\tx\r\n```\r\n")),
              MarkdownParser::parse(unix));
    EXPECT_EQ(MarkdownParser::lines(QString()), QStringList{QString()});
    EXPECT_EQ(MarkdownParser::lines(QStringLiteral("a\r\nb\n")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString()}));
}

TEST(MarkdownBlocksTest, NestingStopsAtItsLimitAndKeepsTheRestAsText)
{
    const int depth = MarkdownBlockReader::maxNesting;
    for (const QString &marker : {QStringLiteral("> "), QStringLiteral("- ")}) {
        const QList<MarkdownBlock> blocks =
            MarkdownParser::parse(marker.repeated(depth + 5) + QStringLiteral("x"));
        const MarkdownBlock *block = &blocks.first();
        int levels = 0;
        while (block->kind != MarkdownBlock::Kind::paragraph) {
            ++levels;
            block = block->kind == MarkdownBlock::Kind::blockquote ? &block->children.first()
                                                                   : &block->items.first().first();
        }
        EXPECT_EQ(levels, depth);
        EXPECT_EQ(dumpRuns(block->content),
                  u'"' + marker.repeated(5).trimmed() + QStringLiteral(" x\""));
    }
}

} // namespace
