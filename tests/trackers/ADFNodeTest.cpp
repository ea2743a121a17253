#include "trackers/markdown/ADFNode.h"
#include "trackers/markdown/MarkdownParser.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// The document's JSON as a JSON reader sees it.
QJsonObject documentOf(const QString &markdown)
{
    const QByteArray text = ADFNode::document(MarkdownParser::parse(markdown)).toJson();
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return parsed.object();
}

// The expected content of the "doc" node, as JSON text.
QJsonObject doc(const char *content)
{
    const QByteArray text = QByteArray(R"~({"type":"doc","version":1,"content":)~") + content + '}';
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << content;
    return parsed.object();
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

TEST(ADFNodeTest, ConvertsBlocksAsTheSchemaAllows)
{
    const struct
    {
        const char16_t *markdown;
        const char *content;
    } cases[] = {
        {u"", "[]"},
        {u"## \n\n#", "[]"},
        {u"**a** b `c`", R"~([{"type":"paragraph","content":[
            {"type":"text","text":"a","marks":[{"type":"strong"}]},
            {"type":"text","text":" b "},
            {"type":"text","text":"c","marks":[{"type":"code"}]}]}])~"},
        {u"[**`c`**](u) [***~~x~~***](v)", R"~([{"type":"paragraph","content":[
            {"type":"text","text":"c","marks":[{"type":"link","attrs":{"href":"u"}},{"type":"code"}]},
            {"type":"text","text":" "},
            {"type":"text","text":"x","marks":[{"type":"link","attrs":{"href":"v"}},
                {"type":"strong"},{"type":"em"},{"type":"strike"}]}]}])~"},
        {u"a\nb", R"~([{"type":"paragraph","content":[
            {"type":"text","text":"a"},{"type":"hardBreak"},{"type":"text","text":"b"}]}])~"},
        {u"######## x\n# T",
         R"~([{"type":"paragraph","content":[{"type":"text","text":"######## x"}]},
            {"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"T"}]}])~"},
        {u"- - x\n- ## H `c`\n-", R"~([{"type":"bulletList","content":[
            {"type":"listItem","content":[{"type":"paragraph","content":[]},
                {"type":"bulletList","content":[{"type":"listItem","content":[
                    {"type":"paragraph","content":[{"type":"text","text":"x"}]}]}]}]},
            {"type":"listItem","content":[{"type":"paragraph","content":[
                {"type":"text","text":"H ","marks":[{"type":"strong"}]},
                {"type":"text","text":"c","marks":[{"type":"code"}]}]}]},
            {"type":"listItem","content":[{"type":"paragraph","content":[]}]}]}])~"},
        {u"0. a\n\n- ```\n  x\n  ```", R"~([
            {"type":"orderedList","attrs":{"order":0},"content":[{"type":"listItem","content":[
                {"type":"paragraph","content":[{"type":"text","text":"a"}]}]}]},
            {"type":"bulletList","content":[{"type":"listItem","content":[
                {"type":"codeBlock","content":[{"type":"text","text":"x"}]}]}]}])~"},
        {u"> | a | b |\n> |---|---|\n> | | c |\n> ***\n> > q\n\n>", R"~([
            {"type":"blockquote","content":[
                {"type":"paragraph","content":[{"type":"text","text":"a"},
                    {"type":"text","text":" · "},{"type":"text","text":"b"}]},
                {"type":"paragraph","content":[{"type":"text","text":"c"}]},
                {"type":"paragraph","content":[{"type":"text","text":"q"}]}]},
            {"type":"blockquote","content":[{"type":"paragraph","content":[]}]}])~"},
        {u"```json\n{}\n\n\n```\n```\n```", R"~([
            {"type":"codeBlock","attrs":{"language":"json"},"content":[{"type":"text","text":"{}"}]},
            {"type":"codeBlock"}])~"},
        {u"| | |\n|---|---|\n| a | |\n| | |\n\n---", R"~([
            {"type":"table","attrs":{"isNumberColumnEnabled":false,"layout":"default"},"content":[
                {"type":"tableRow","content":[
                    {"type":"tableCell","content":[{"type":"paragraph","content":[
                        {"type":"text","text":"a"}]}]},
                    {"type":"tableCell","content":[{"type":"paragraph","content":[]}]}]},
                {"type":"tableRow","content":[
                    {"type":"tableCell","content":[{"type":"paragraph","content":[]}]},
                    {"type":"tableCell","content":[{"type":"paragraph","content":[]}]}]}]},
            {"type":"rule"}])~"},
        {u"| h | |\n|---|---|", R"~([
            {"type":"table","attrs":{"isNumberColumnEnabled":false,"layout":"default"},"content":[
                {"type":"tableRow","content":[
                    {"type":"tableHeader","content":[{"type":"paragraph","content":[
                        {"type":"text","text":"h"}]}]},
                    {"type":"tableHeader","content":[{"type":"paragraph","content":[]}]}]}]}])~"},
        {u"| |\n|---|", "[]"},
        {u"    x *y*\n\n\ty",
         R"~([{"type":"codeBlock","content":[{"type":"text","text":"x *y*\n\ny"}]}])~"},
        {u"Title\n===\nSub\n---", R"~([
            {"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"Title"}]},
            {"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Sub"}]}])~"},
        // A link without an address is its text; a mail address is a link.
        {u"[]() [a]() <me@x.io>", R"~([{"type":"paragraph","content":[
            {"type":"text","text":" "},{"type":"text","text":"a"},{"type":"text","text":" "},
            {"type":"text","text":"me@x.io","marks":[{"type":"link","attrs":{"href":"mailto:me@x.io"}}]}]}])~"},
    };
    for (const auto &c : cases) {
        const QJsonObject expected = doc(c.content);
        const QJsonObject actual = documentOf(QString::fromUtf16(c.markdown));
        EXPECT_EQ(actual, expected) << QString::fromUtf16(c.markdown).toStdString() << "\n"
                                    << compact(actual).toStdString();
    }
}

TEST(ADFNodeTest, TextIsWrittenAsValidJSONStrings)
{
    const QString text = QStringLiteral("quote \" backslash \\ tab \t bell \a nul ") + QChar(0) +
                         QStringLiteral(" é ✓ 😀 \u2028");
    const QByteArray json =
        ADFNode::document({MarkdownBlock::codeBlock(std::nullopt, text)}).toJson();
    QJsonParseError error;
    const QJsonObject document = QJsonDocument::fromJson(json, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    EXPECT_EQ(document
                  .value(QStringLiteral(
                      "content"))[0][QStringLiteral("content")][0][QStringLiteral("text")]
                  .toString(),
              text);
}

TEST(ADFNodeTest, TextNodesLeaveOutEmptyRunsAndOuterBreaks)
{
    MarkdownMarks none;
    const QList<MarkdownInline> runs{
        MarkdownInline::hardBreak(),
        MarkdownInline::textRun(QString(), none),
        MarkdownInline::hardBreak(),
        MarkdownInline::textRun(QStringLiteral("a"), none),
        MarkdownInline::hardBreak(),
        MarkdownInline::textRun(QStringLiteral("b"), none),
        MarkdownInline::textRun(QString(), none),
        MarkdownInline::hardBreak(),
    };
    QStringList types;
    for (const ADFNode &node : ADFNode::inlineNodes(runs))
        types << node.type + node.text.value_or(QString());
    EXPECT_EQ(types, (QStringList{QStringLiteral("texta"), QStringLiteral("hardBreak"),
                                  QStringLiteral("textb")}));
    MarkdownBlock onlyBreaks = MarkdownBlock::paragraph(
        {MarkdownInline::hardBreak(), MarkdownInline::textRun(QString(), none)});
    EXPECT_TRUE(ADFNode::blockNodes(onlyBreaks).isEmpty());
}

} // namespace
