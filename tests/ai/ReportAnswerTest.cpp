#include "ai/ReportAnswer.h"
#include "AiTestPrinting.h"
#include "ai/AIProviderError.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

const QString report = QStringLiteral(R"({"title":"Save fails","summary":"Save does nothing"})");

QString failureOf(const QString &answer, AnswerDecodingMode mode)
{
    try {
        decodeReportAnswer(answer, mode);
    } catch (const AIProviderError &error) {
        EXPECT_EQ(error.kind(), AIProviderError::Kind::invalidResponse);
        return error.text();
    }
    return QStringLiteral("<decoded>");
}

} // namespace

TEST(ReportAnswer, ExtractsTheFirstCompleteObject)
{
    const struct
    {
        QString text;
        std::optional<QString> object;
    } cases[] = {
        {QStringLiteral("Here it is: {\"a\":1} and more {\"b\":2}"), QStringLiteral("{\"a\":1}")},
        {QStringLiteral("```json\n{\"a\":{\"b\":[1]}}\n```"),
         QStringLiteral("{\"a\":{\"b\":[1]}}")},
        // Braces and escaped quotes inside strings do not count.
        {QStringLiteral(R"(x {"s":"}","t":"\"{","n":{"m":1}} y)"),
         QStringLiteral(R"({"s":"}","t":"\"{","n":{"m":1}})")},
        {QStringLiteral("no braces"), std::nullopt},
        {QStringLiteral("{\"a\":{\"b\":1}"), std::nullopt},
        {QStringLiteral("} before {\"a\":1}"), QStringLiteral("{\"a\":1}")},
        // The first brace starts the walk even inside prose quotes.
        {QStringLiteral("say \"{\" then {\"a\":1}"), std::nullopt},
        {QStringLiteral("the {word} then {\"a\":1}"), QStringLiteral("{word}")},
        {QStringLiteral("[{\"a\":1},{\"b\":2}]"), QStringLiteral("{\"a\":1}")},
        // A brace joined by a combining mark is not a brace.
        {QStringLiteral("{\u0301 {\"a\":1}"), QStringLiteral("{\"a\":1}")},
        {QStringLiteral("{\"a\":\"}\u0301\"}"), QStringLiteral("{\"a\":\"}\u0301\"}")},
        {QStringLiteral("{\u0e48 {\u0903 {\"a\":1}"), QStringLiteral("{\"a\":1}")},
        {QStringLiteral("{\"a\":\"}\u0e31\"}"), QStringLiteral("{\"a\":\"}\u0e31\"}")},
        {QStringLiteral("{\"a\":\"x\"\u0e48}\"}"), QStringLiteral("{\"a\":\"x\"\u0e48}\"}")},
        {QStringLiteral("{'a': '}'}"), QStringLiteral("{'a': '}")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(extractJSONObject(c.text), c.object) << c.text.toStdString();
}

TEST(ReportAnswer, DecodesInEachMode)
{
    using Mode = AnswerDecodingMode;
    const QString prose = QStringLiteral("Sure! ") + report + QStringLiteral(" Done.");
    const QString fenced = QStringLiteral("```json\n") + report + QStringLiteral("\n```");
    for (const Mode mode : {Mode::wholeTextFirst, Mode::objectOnly, Mode::objectOrWholeText}) {
        for (const QString &answer : {report, prose, fenced, QStringLiteral("[") + report + u']'}) {
            const BugReport decoded = decodeReportAnswer(answer, mode);
            EXPECT_EQ(decoded.title, QStringLiteral("Save fails")) << answer.toStdString();
        }
    }
}

TEST(ReportAnswer, FailuresQuoteTheRightText)
{
    using Mode = AnswerDecodingMode;
    const QString braced = QStringLiteral("Look at {this} first: ") + report;
    const QString longAnswer = QString(1000, u'x');
    const QString nearlyLong = QString(399, u'y');
    const QString empty = QStringLiteral("{}");
    const QString onlyExtras = QStringLiteral(
        R"({"title":"  ","summary":"\n","severity":"high","relevant_timestamps":[{"time":"00:01","description":"x"}],"additional_items":[{"title":"Other"}]})");

    const struct
    {
        QString answer;
        Mode mode;
        QString expectedStart;
        QString quoted;
    } cases[] = {
        {longAnswer, Mode::objectOnly, QStringLiteral("no JSON object in output:\n"),
         longAnswer.left(400)},
        {nearlyLong, Mode::objectOnly, QStringLiteral("no JSON object in output:\n"), nearlyLong},
        {braced, Mode::objectOnly, QStringLiteral("could not decode report JSON: "),
         QStringLiteral("{this}")},
        {braced, Mode::objectOrWholeText, QStringLiteral("could not decode report JSON: "),
         QStringLiteral("{this}")},
        {braced, Mode::wholeTextFirst, QStringLiteral("could not decode report JSON: "), braced},
        {longAnswer, Mode::objectOrWholeText, QStringLiteral("could not decode report JSON: "),
         longAnswer.left(400)},
        {empty, Mode::objectOnly,
         QStringLiteral("the model's answer didn't contain a usable report:\n"), empty},
        {QStringLiteral("Result: ") + onlyExtras, Mode::wholeTextFirst,
         QStringLiteral("the model's answer didn't contain a usable report:\n"),
         QStringLiteral("Result: ") + onlyExtras},
    };
    for (const auto &c : cases) {
        const QString failure = failureOf(c.answer, c.mode);
        EXPECT_TRUE(failure.startsWith(c.expectedStart)) << failure.toStdString();
        EXPECT_TRUE(failure.endsWith(u'\n' + c.quoted)) << failure.toStdString();
    }
}

TEST(ReportAnswer, AWindowAloneIsAReportAndQuotesCountCharacters)
{
    const BugReport decoded =
        decodeReportAnswer(QStringLiteral(R"({"bug_window":{"start":"00:01","end":"00:04"}})"),
                           AnswerDecodingMode::objectOnly);
    EXPECT_TRUE(decoded.bugWindow);
    // A flag is one character of four code units.
    const QString flags = QString(500, u'-').replace(u'-', QStringLiteral("🇩🇪"));
    EXPECT_EQ(quoteOfModelText(flags).size(), 400 * 4);
}
