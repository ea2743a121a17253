#include "trackers/markdown/JiraWikiMarkup.h"
#include "trackers/markdown/MarkdownParser.h"

#include "trackers/TrackersTestPrinting.h"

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
        {u"```js\na\n\n\n```", u"{code:js}\na\n{code}"},
        {u"```\n\na\n```\n\n~~~ \nb\n~~~",
         u"{noformat}\n\na\n{noformat}\n\n{noformat}\nb\n{noformat}"},
        {u"1. - x\n   - y", u"# \n#* x\n#* y"},
        {u"- a\n  1. b\n     - c", u"* a\n*# b\n*#* c"},
        {u"- a\n\n  b", u"* a \\\\ b"},
        {u"- a\n  b", u"* a \\\\ b"},
        {u"- ```\n  x\n  ```\n  para\n  - n", u"* para\n** n\n{noformat}\nx\n{noformat}"},
        {u"- > q\n  ---", u"* \n{quote}\nq\n{quote}\n----"},
        {u"| | |\n|---|---|\n| a | |", u"|a| |"},
        {u"| h | i |\n|---|---|\n| a<br>b |\n| |", u"||h||i||\n|a<br>b| |\n| | |"},
        {u"| | |\n|---|---|", u""},
        {u"***b*** `x` **`c`** ~~*s*~~", u"*_b_* {{x}} {{c}} _-s-_"},
        {u"[https://x.io](https://x.io) https://y.io/a_b", u"[https://x.io] [https://y.io/a_b]"},
        {u"[**a**b](https://u.io)[c](https://u.io)", u"[*a*bc|https://u.io]"},
        {u"[a\nb](https://u.io)", u"[a|https://u.io]\n[b|https://u.io]"},
        {u"> a\n\n>", u"{quote}\na\n{quote}\n\n{quote}\n\n{quote}"},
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
        {u"!https://evil.example/x.png!", u"\\!https://evil.example/x.png\\!"},
        {u"| a \\| b | {x} |\n|---|---|\n| +x+ | -y- |",
         u"||a \\| b||\\{x\\}||\n|\\+x\\+|\\-y\\-|"},
        {u"C:\\path\\*.log and \\\\", u"C:&#92;path\\*.log and &#92;"},
        {u"**a\\*b** `a}}b` _c?? d^_", u"*a\\*b* {{a\\}\\}b}} _c\\?\\? d\\^_"},
        {u"\\# not a list\\\n\\- nor this", u"\\# not a list\n\\- nor this"},
        {u"[me](~admin) [x](<https://a.io/|]! y>)", u"me [x|https://a.io/%7C%5D%21%20y]"},
        {u"[b](javascript:alert(1)) <mailto:a@b.io>", u"b [mailto:a@b.io]"},
        {u"```\n{noformat}\n[~admin]\n```", u"{code}\n{noformat}\n[~admin]\n{code}"},
        {u"```js\n{code}\n```", u"{noformat}\n{code}\n{noformat}"},
        {u"```\n{CODE}{noformat}\n```", u"{noformat}\n{\u200BCODE}{\u200Bnoformat}\n{noformat}"},
        {u"```js}{quote\nx\n```", u"{noformat}\nx\n{noformat}"},
    };
    expectWiki(cases);
}

} // namespace
