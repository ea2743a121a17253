#include "trackers/markdown/JiraWikiMarkup.h"
#include "trackers/markdown/MarkdownParser.h"

#include "trackers/JiraWikiReader.h"
#include "trackers/TrackersTestPrinting.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

struct Case
{
    const char16_t *markdown;
    const char16_t *wiki;
};

template<size_t N> void expectWiki(const Case (&cases)[N])
{
    for (const Case &c : cases) {
        const QString markdown = QString::fromUtf16(c.markdown);
        EXPECT_EQ(JiraWikiMarkup::render(MarkdownParser::parse(markdown)),
                  QString::fromUtf16(c.wiki))
            << markdown.toStdString();
    }
}

TEST(JiraWikiMarkupTest, WritesBlocksAndRuns)
{
    const Case cases[] = {
        {u"## Title\n\npara\n\n***", u"h2. Title\n\npara\n\n----"},
        {u"a\n\n#\n\n<summary></summary>\n\nb", u"a\n\nb"},
        {u"a\nb", u"a\nb"},
        {u"```js\na\n\n\n```", u"{code:javascript}\na\n{code}"},
        {u"```\n\na\n```\n\n~~~ \nb\n~~~",
         u"{noformat}\n\na\n{noformat}\n\n{noformat}\nb\n{noformat}"},
        {u"1. - x\n   - y", u"# \n#* x\n#* y"},
        {u"- a\n  1. b\n     - c", u"* a\n*# b\n*#* c"},
        {u"- a\n\n  b", u"* a \\\\ b"},
        {u"- a\n  b", u"* a \\\\ b"},
        {u"- ```\n  x\n  ```\n  para\n  - n", u"* para\n** n\n{noformat}\nx\n{noformat}"},
        {u"- > q\n  ---", u"* q"},
        {u"| | |\n|---|---|\n| a | |", u"|a| |"},
        {u"| h | i |\n|---|---|\n| a<br>b |\n| |", u"||h||i||\n|a<br>b| |\n| | |"},
        {u"| | |\n|---|---|", u""},
        {u"***b*** `x` **`c`** ~~*s*~~", u"*_b_* {{x}} {{c}} _-s-_"},
        {u"[https://x.io](https://x.io) https://y.io/a_b", u"[https://x.io] [https://y.io/a_b]"},
        {u"[**a**b](https://u.io)[c](https://u.io)", u"[{*}a{*}bc|https://u.io]"},
        {u"[a\nb](https://u.io)", u"[a|https://u.io]\n[b|https://u.io]"},
        {u"> a\n\n>", u"{quote}\na\n{quote}\n\n{quote}\n\n{quote}"},
        {u"- # Title `c`\n  text", u"* *Title* {{c}} \\\\ text"},
        {u"- a\n\n  | h | |\n  |---|---|\n  | x | y |\n  | | |\n- b",
         u"* a \\\\ h \\\\ x · y\n* b"},
        {u"> ## T\n>\n> | a | b |\n> |---|---|\n>\n> ***\n>\n> c",
         u"{quote}\n*T*\n\na · b\n\nc\n{quote}"},
    };
    expectWiki(cases);
}

TEST(JiraWikiMarkupTest, HeadingLevelsAreClamped)
{
    const MarkdownBlock::Inlines text{MarkdownInline::textRun(QStringLiteral("x"))};
    EXPECT_EQ(JiraWikiMarkup::block(MarkdownBlock::heading(9, text)), QStringLiteral("h6. x"));
    EXPECT_EQ(JiraWikiMarkup::block(MarkdownBlock::heading(0, text)), QStringLiteral("h1. x"));
}

// Text from a report, a comment or a console line is shown as written: it
// cannot open a macro, mention a user, embed an image, link an attachment
// or split a table cell.
TEST(JiraWikiMarkupTest, WritesIndentedCodeUnderlinedHeadingsAndMailLinks)
{
    const Case cases[] = {
        {u"    x *y* {code}", u"{noformat}\nx *y* {code}\n{noformat}"},
        {u"Title\n===\n\nSub\n---", u"h1. Title\n\nh2. Sub"},
        {u"[]() [a]() <me@x.io>", u" a [me@x.io|mailto:me@x.io]"},
    };
    expectWiki(cases);
}

TEST(JiraWikiMarkupTest, TextCannotBecomeMarkup)
{
    const Case cases[] = {
        {u"a {code} b", u"a \\{code\\} b"},
        {u"[~admin] and [^secret.txt]", u"\\[\\~admin\\] and \\[\\^secret.txt\\]"},
        {u"!https://evil.example/x.png!", u"\\!https://evil.example/x.png!"},
        {u"| a \\| b | {x} |\n|---|---|\n| +x+ | -y- |",
         u"||a &#124; b||\\{x\\}||\n|\\+x\\+|\\-y\\-|"},
        {u"C:\\path\\*.log and \\\\", u"C:&#92;path\\*.log and &#92;"},
        {u"**a\\*b** `a}}b` _c?? d^_", u"*a\\*b* {{a\\}\\}b}} _c\\?\\? d\\^_"},
        {u"\\# not a list\\\n\\- nor this", u"\\# not a list\n\\- nor this"},
        {u"[me](~admin) [x](<https://a.io/|]! y>)", u"me [x|https://a.io/%7C%5D%21%20y]"},
        {u"[b](javascript:alert(1)) <mailto:a@b.io>", u"b [mailto:a@b.io]"},
        {u"```\n{noformat}\n[~admin]\n```", u"{code}\n{noformat}\n[~admin]\n{code}"},
        {u"```js\n{code}\n```", u"{noformat}\n{code}\n{noformat}"},
        {u"```\n{CODE}{noformat}\n```", u"{noformat}\n{\u200BCODE}{\u200Bnoformat}\n{noformat}"},
        {u"```js}{quote\nx\n```", u"{noformat}\nx\n{noformat}"},
        {u"ok :) (y) (ON) ;P (why)", u"ok &#58;) &#40;y) &#40;ON) &#59;P (why)"},
    };
    expectWiki(cases);
}

// A line of text that begins with a sign the notation reads at the start
// of a line stays text: no heading, quote, list, rule, table or macro.
TEST(JiraWikiMarkupTest, LineStartSignsStayText)
{
    const Case cases[] = {
        {u"h1. Title", u"h1&#46; Title"},
        {u"h6. x\\\nbq. y\\\nh7. z", u"h6&#46; x\nbq&#46; y\nh7. z"},
        {u"> h2. quoted", u"{quote}\nh2&#46; quoted\n{quote}"},
        {u"- bq. item", u"* bq&#46; item"},
        {u"| h3. a |\n|---|\n| bq. b |", u"||h3&#46; a||\n|bq&#46; b|"},
        {u"\\* a\\\n\\# b\\\n\\- c", u"\\* a\n\\# b\n\\- c"},
        {u"\\----\\\n\\|\\| a", u"\\-\\-\\-\\-\n&#124;&#124; a"},
        {u"\\{quote}", u"\\{quote\\}"},
        {u"ah1. b", u"ah1. b"},
    };
    expectWiki(cases);
}

// A pipe in a cell stays in its cell: the notation reads every pipe of a
// row as a cell border, escaped or not.
TEST(JiraWikiMarkupTest, PipesStayInTheirCell)
{
    const Case cases[] = {
        {u"| a \\| b | c |\n|---|---|\n| [p\\|q](https://u.io/?a=%7C) | **d\\|e** |",
         u"||a &#124; b||c||\n|[p&#124;q|https://u.io/?a=%7C]|*d&#124;e*|"},
        {u"a | b", u"a &#124; b"},
    };
    expectWiki(cases);
}

// A quote inside a quote is flattened into it, as in the document sent to
// Jira Cloud: the inner quote's end tag would close the outer quote.
TEST(JiraWikiMarkupTest, NestedQuotesAreFlattened)
{
    const Case cases[] = {
        {u"> a\n> > b\n>\n> c", u"{quote}\na\n\nb\n\nc\n{quote}"},
        {u"> > > deep", u"{quote}\ndeep\n{quote}"},
        {u"> - item\n>   > inner", u"{quote}\n* item \\\\ inner\n{quote}"},
        {u"> a\n> >", u"{quote}\na\n{quote}"},
        {u"> ```\n> {QUOTE}\n> ```\n> - ```\n>   {quote}\n>   ```",
         u"{quote}\n{noformat}\n{\u200BQUOTE}\n{noformat}\n\n* "
         u"\n{noformat}\n{\u200Bquote}\n{noformat}\n{quote}"},
    };
    expectWiki(cases);
}

// Emphasis inside a word is written in the braced form, which the notation
// reads between letters; elsewhere the plain signs stay.
TEST(JiraWikiMarkupTest, EmphasisInsideAWordKeepsItsMarks)
{
    const Case cases[] = {
        {u"a*b*c", u"a{_}b{_}c"},
        {u"un**break**able 2~~0~~2", u"un{*}break{*}able 2{-}0{-}2"},
        {u"a***b***", u"a{*}_b_{*}"},
        {u"**a**b", u"{*}a{*}b"},
        {u"**a**_b_ ~~c~~ *d*", u"{*}a{*}{_}b{_} -c- _d_"},
        {u"*a* b, (*c*)", u"_a_ b, (_c_)"},
        {u"x`c`y", u"x{{c}}y"},
        {u"**a `c` b** *d*", u"*a* {{c}} *b* _d_"},
    };
    expectWiki(cases);
}

// Only an exclamation mark that could open an image keeps its backslash, so
// none is left at the end of a web address that the wiki links itself.
TEST(JiraWikiMarkupTest, ImageSignsLeaveWebAddressesWhole)
{
    const Case cases[] = {
        {u"(!https://evil.example/x.png!)", u"(\\!https://evil.example/x.png!)"},
        {u"!https://evil.example/x.png! and !b!", u"\\!https://evil.example/x.png! and \\!b!"},
        {u"Hi! **now!**\\\nwow!", u"Hi! *now!*\nwow!"},
        {u"!a!b!", u"\\!a\\!b!"},
        {u"(!) and (!x)", u"(\\!) and (!x)"},
        {u"- a!b\n\n  c!d", u"* a\\!b \\\\ c!d"},
        {u"| a!b | c!d |\n|---|---|", u"||a!b||c!d||"},
        {u"a !b\\\nc!", u"a !b\nc!"},
        {u"[x!](https://u.io) `!y`!", u"[x\\!|https://u.io] {{\\!y}}!"},
    };
    expectWiki(cases);
}

// Fence languages are named as the code macro knows them; code in any other
// language is shown without highlighting rather than as Java.
TEST(JiraWikiMarkupTest, FenceLanguagesAreThoseTheCodeMacroKnows)
{
    const Case cases[] = {
        {u"```js\nx\n```", u"{code:javascript}\nx\n{code}"},
        {u"```sh\nx\n```", u"{code:bash}\nx\n{code}"},
        {u"```Python\nx\n```", u"{code:python}\nx\n{code}"},
        {u"```py\nx\n```", u"{code:python}\nx\n{code}"},
        {u"```yml\nx\n```", u"{code:yaml}\nx\n{code}"},
        {u"```cpp\nx\n```", u"{code:c++}\nx\n{code}"},
        {u"```json\nx\n```", u"{code:json}\nx\n{code}"},
        {u"```ts\nx\n```", u"{noformat}\nx\n{noformat}"},
        {u"```md\nx\n```", u"{noformat}\nx\n{noformat}"},
        {u"```klingon\nx\n```", u"{noformat}\nx\n{noformat}"},
        {u"```java\n{noformat}\n```", u"{code:java}\n{noformat}\n{code}"},
        {u"```md\n{noformat}\n```", u"{code}\n{noformat}\n{code}"},
    };
    expectWiki(cases);
}

QString goldenBody(const char *name)
{
    QFile file(QStringLiteral(TOLLIX_TEST_DATA_DIR "/trackers/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// Jira Data Center shows what Jira Cloud shows: the wiki markup of each
// document, read back as the notation reads it, has the blocks and marks of
// the document format written for the same Markdown.
TEST(JiraWikiMarkupTest, ReadsBackAsTheCloudDocument)
{
    const QString corpus[] = {
        goldenBody("rich-capture-body.md"),
        goldenBody("bare-capture-body.md"),
        QStringLiteral("h1. Title\n\nbq. not a quote\n\n\\* not a list\n\n\\# nor this\n\n"
                       "\\- nor this\n\n\\---- nor a rule\n\n|| not | a table ||\n\n"
                       "{quote} not a macro {code} {noformat}\n\n[~admin] [^secret.txt] "
                       "!https://evil.example/x.png! (!https://evil.example/y.png!) !a!b!"),
        QStringLiteral("h2. one\\\nbq. two\\\n#three -- four --- five +six+ ^seven^ ~eight~ "
                       "??nine?? {color:red}ten{color} C:\\\\path\\\\*.log"),
        QStringLiteral("a*b*c, un**break**able, 2~~0~~2, ***both***, (*paren*), "
                       "x`code|pipe`y and **bold `code` bold**"),
        QStringLiteral("[text](https://example.com/a_b) <https://example.com/x|y> "
                       "https://example.com/auto_link [**strong** link](https://e.io/?q=%7C) "
                       "<mailto:a@b.io>"),
        QStringLiteral("> quoted *em*\n>\n> > nested\n> > > deeper\n>\n> - item\n\nafter"),
        QStringLiteral("> ```\n> {quote}\n> ```\n>\n> text"),
        QStringLiteral("```ts\nlet a = 1;\n```\n\n```py\nprint('{code}')\n```\n\n"
                       "```\n{code}{noformat}\n```\n\n```js\nvar x = '{quote}';\n```"),
        QStringLiteral("| Key | Value |\n|---|---|\n| os | Linux \\| X11 |\n| `a|b` | |\n"
                       "| [l|x](https://e.io) | **b** |\n\n| | |\n|---|---|\n| a | |"),
        QStringLiteral("- a\n  1. b\n     - c *d*\n- e\n\n1. one\n2. two\n   1. h1. three"),
        QStringLiteral("###### Six `x`\n\n# One **two**\n\n---\n\nHi! Wow! (!) a!\nb! :) (y) ;P"),
        QStringLiteral("- ## Heading *in* an item\n- b\n\n1. # First\n2. second"),
        QStringLiteral(
            "- first\n\n  second *para*\n  - nested\n- > quoted\n  > > deeper\n- | h | i |\n"
            "  |---|---|\n  | a | |\n- ---\n  after the rule"),
        QStringLiteral("> ## Heading\n>\n> | h | i |\n> |---|---|\n> | a | b\\|c |\n>\n> ***\n>\n"
                       "> - h1. item\n>   > in a quote"),
    };
    for (const QString &markdown : corpus) {
        const QList<MarkdownBlock> blocks = MarkdownParser::parse(markdown);
        const QString wiki = JiraWikiMarkup::render(blocks);
        const ADFNode read = test::comparable(test::readWikiMarkup(wiki));
        const ADFNode cloud = test::comparable(ADFNode::document(blocks));
        EXPECT_EQ(QString::fromUtf8(read.toJson()), QString::fromUtf8(cloud.toJson()))
            << markdown.toStdString() << "\n--- wiki:\n"
            << wiki.toStdString();
    }
}

} // namespace
