#include "ai/ChatGPTProvider.h"
#include "AiTestPrinting.h"
#include "ChatGPTTestSupport.h"

#include "ai/AIProviderError.h"
#include "ai/ReportPrompt.h"
#include "ai/ReportSchema.h"
#include "platform/net/NetworkError.h"
#include "support/TaskResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;
using tollix::test::awaitTask;
using tollix::test::failureOf;
using tollix::test::FakeResponse;

namespace {

const QString reportJSON =
    QStringLiteral(R"({"title":"Save fails","summary":"Save does nothing"})");

QByteArray delta(const QString &text)
{
    return "data: " +
           QJsonDocument(QJsonObject{{"type", "response.output_text.delta"}, {"delta", text}})
               .toJson(QJsonDocument::Compact);
}

// An event stream cut into pieces of seven bytes, so that lines, CR LF pairs
// and characters are split between network chunks.
QList<QByteArray> splitStream(const QList<QByteArray> &lines)
{
    QByteArray whole;
    for (const QByteArray &line : lines)
        whole += line + "\r\n";
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < whole.size(); at += 7)
        pieces.append(whole.mid(at, 7));
    return pieces;
}

BugAnalysisRequest twoFrames()
{
    BugAnalysisRequest request;
    request.bugNumber = 4;
    request.clipDuration = 10;
    request.markOffset = 5;
    for (int i = 0; i < 2; ++i)
        request.frames.append(
            {double(i), QByteArray("f"), QStringLiteral("r"), QStringLiteral("f.jpg")});
    return request;
}

class ChatGPTProviderTest : public test::ChatGPTFixture
{
protected:
    ChatGPTProvider provider(const QString &effort = QStringLiteral("High")) const
    {
        ChatGPTProvider::Configuration configuration;
        configuration.model = QStringLiteral("gpt-5.5");
        configuration.reasoningEffort = effort;
        configuration.detail = FrameDetail::low;
        configuration.setup = setup();
        configuration.now = [this] { return now; };
        return ChatGPTProvider(configuration);
    }
};

} // namespace

TEST_F(ChatGPTProviderTest, StreamsTheAnalysisAndReadsTheReportFromTheEvents)
{
    storeTokens(3600);
    const QString half = reportJSON.left(20);
    server.route(
        "POST", "/backend-api/codex/responses",
        FakeResponse::chunked(
            200, splitStream(
                     {"event: response.created", "data: {\"type\":\"response.created\"}", "",
                      "data: {\"type\":\"response.reasoning_summary_text.delta\",\"delta\":\"hm\"}",
                      "", delta(half), "", ": comment", delta(reportJSON.mid(20, 10)), "",
                      "data:" + delta(reportJSON.mid(30)).mid(5), "", "data: not json",
                      "data: "
                      "{\"type\":\"response.completed\",\"response\":{\"usage\":{\"input_tokens\":"
                      "70,\"output_tokens\":9}}}",
                      "", "data: [DONE]", ""}))
            .withHeader("Content-Type", "text/event-stream"));
    QStringList progress;
    const AIAnalysisResult result = awaitTask(provider().analyze(
        twoFrames(), [&progress](const QString &text) { progress.append(text); }, {}));
    EXPECT_EQ(result.report.title, QStringLiteral("Save fails"));
    EXPECT_EQ(result.rawText, reportJSON);
    EXPECT_EQ(result.inputTokens, 70);
    EXPECT_EQ(result.outputTokens, 9);
    EXPECT_EQ(progress,
              (QStringList{"Waiting for ChatGPT (gpt-5.5)…", "Thinking…", "Writing the report…"}));

    awaitTask(provider().analyze(twoFrames(), {}, {}));
    ASSERT_EQ(server.requestCount(), 2);
    const auto sent = server.requests().at(0);
    EXPECT_EQ(sent.header("authorization"), QByteArray("Bearer access-old"));
    EXPECT_EQ(sent.header("accept"), QByteArray("text/event-stream"));
    EXPECT_EQ(sent.header("openai-beta"), QByteArray("responses=experimental"));
    EXPECT_EQ(sent.header("originator"), QByteArray("tollix-test"));
    EXPECT_EQ(sent.header("chatgpt-account-id"), QByteArray("acct-1"));
    const QByteArray session = sent.header("session_id");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f-]{36}$"))
                    .match(QString::fromLatin1(session))
                    .hasMatch())
        << session.constData();
    EXPECT_NE(session, server.requests().at(1).header("session_id"));

    const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
    EXPECT_EQ(body.value("stream"), QJsonValue(true));
    EXPECT_EQ(body.value("store"), QJsonValue(false));
    EXPECT_EQ(body.value("include"), QJsonValue(QJsonArray()));
    EXPECT_EQ(body.value("reasoning").toObject(),
              (QJsonObject{{"effort", "high"}, {"summary", "auto"}}));
    EXPECT_FALSE(body.contains("text"));
    EXPECT_FALSE(body.contains("max_output_tokens"));
    const QJsonArray content = body.value("input")[0]["content"].toArray();
    ASSERT_EQ(content.size(), 6);
    EXPECT_EQ(content[2]["detail"].toString(), QStringLiteral("low"));
    EXPECT_TRUE(content[5]["text"].toString().endsWith(
        QStringLiteral("matches this JSON Schema exactly:\n") +
        QString::fromUtf8(QJsonDocument(ReportSchema::root()).toJson(QJsonDocument::Compact))));
}

TEST_F(ChatGPTProviderTest, ReasoningIsLeftOutForNoneInAnyCaseAndSentInLowerCase)
{
    const struct
    {
        const char *effort;
        const char *sent;
    } cases[] = {
        {"", nullptr}, {"none", nullptr}, {"None", nullptr}, {"low", "low"}, {"MEDIUM", "medium"}};
    for (const auto &c : cases) {
        const QJsonObject body = provider(QString::fromUtf8(c.effort)).requestBody(twoFrames());
        if (c.sent)
            EXPECT_EQ(body.value("reasoning")["effort"].toString(), QString::fromUtf8(c.sent));
        else
            EXPECT_FALSE(body.contains("reasoning")) << c.effort;
    }
}

TEST_F(ChatGPTProviderTest, ReadsTheEventsOfAStream)
{
    const struct
    {
        const char *name;
        QList<QByteArray> lines;
        const char *outcome;
    } cases[] = {
        {"deltas joined", {delta("a"), "", delta("b"), delta("c")}, "abc"},
        {"no space after data", {"data:" + delta("x").mid(6)}, "x"},
        {"only thinking",
         {"data: {\"type\":\"response.reasoning_summary_text.delta\"}"},
         "Unexpected response: stream ended without output"},
        {"error with a message",
         {delta("partial"), "data: {\"type\":\"error\",\"message\":\"rate limited\"}"},
         "Unexpected response: rate limited"},
        {"failed with the response's message",
         {"data: "
          "{\"type\":\"response.failed\",\"response\":{\"error\":{\"message\":\"overloaded\"}}}"},
         "Unexpected response: overloaded"},
        {"failed without a message",
         {delta("partial"), "data: {\"type\":\"response.failed\",\"response\":{\"error\":{}}}"},
         "Unexpected response: the model reported a failure"},
        {"non-text delta",
         {"data: {\"type\":\"response.output_text.delta\",\"delta\":5}"},
         "Unexpected response: stream ended without output"},
    };
    for (const auto &c : cases) {
        ChatGPTProvider::EventReader reader({});
        QString outcome;
        try {
            for (const QByteArray &line : c.lines)
                reader.line(line);
            outcome = reader.finish().text;
        } catch (const AIProviderError &error) {
            outcome = error.description();
        }
        EXPECT_EQ(outcome, QString::fromUtf8(c.outcome)) << c.name;
    }

    ChatGPTProvider::EventReader counts({});
    counts.line(delta("t"));
    counts.line(
        R"(data: {"type":"response.completed","response":{"usage":{"input_tokens":3,"output_tokens":4}}})");
    counts.line(R"(data: {"type":"response.completed","response":{}})");
    EXPECT_EQ(counts.finish().outputTokens, 4)
        << "a completed event without usage keeps the counts";
    counts.line(R"(data: {"type":"response.completed","response":{"usage":{"input_tokens":3}}})");
    EXPECT_EQ(counts.finish().outputTokens, std::nullopt);
}

TEST_F(ChatGPTProviderTest, TheAnswerTextStopsAtItsLimit)
{
    const struct
    {
        const char *name;
        QList<QString> deltas;
        const char *outcome;
    } cases[] = {
        {"up to the limit", {"abcd", "efgh"}, "abcdefgh"},
        {"one byte past it",
         {"abcd", "efgh", "i"},
         "Unexpected response: the answer is longer "
         "than 8 bytes"},
        {"counted in UTF-8",
         {"abcdefg", "\u00e9"},
         "Unexpected response: the answer is longer "
         "than 8 bytes"},
        {"one delta past it",
         {"abcdefghij"},
         "Unexpected response: the answer is longer than "
         "8 bytes"},
    };
    for (const auto &c : cases) {
        ChatGPTProvider::EventReader reader({}, 8);
        QString outcome;
        try {
            for (const QString &text : c.deltas)
                reader.line(delta(text));
            outcome = reader.finish().text;
        } catch (const AIProviderError &error) {
            outcome = error.description();
        }
        EXPECT_EQ(outcome, QString::fromUtf8(c.outcome)) << c.name;
    }
}

TEST_F(ChatGPTProviderTest, AnEndlessStreamFailsAtTheFirstLimitItPasses)
{
    storeTokens(3600);
    const QByteArray longDelta = delta(QString(64 * 1024, u'a')) + "\n\n";
    const QByteArray mebibyte(1024 * 1024, 'x');
    const struct
    {
        const char *name;
        FakeResponse answer;
        const char *error;
    } cases[] = {
        {"answer text past 4 MiB",
         FakeResponse::chunked(200, QList<QByteArray>(64, longDelta) << delta("b") + "\n\n"),
         "Unexpected response: the answer is longer than 4 MiB"},
        // Thirteen seconds of a body without line ends: only a stream that is
        // given up at the line limit fails within the test's wait.
        {"64 MiB without a line end",
         FakeResponse::chunked(200, QList<QByteArray>(64, mebibyte)).slowly(0ms, 200ms),
         "A line of the server’s answer is longer than 1 MiB."},
    };
    for (const auto &c : cases) {
        server.route("POST", "/backend-api/codex/responses",
                     FakeResponse(c.answer).withHeader("Content-Type", "text/event-stream"));
        QString outcome;
        try {
            awaitTask(provider().analyze(twoFrames(), {}, {}));
        } catch (const AIProviderError &error) {
            outcome = error.description();
        } catch (const NetworkError &error) {
            outcome = error.description();
        }
        EXPECT_EQ(outcome, QString::fromUtf8(c.error)) << c.name;
    }
}

TEST_F(ChatGPTProviderTest, AFailedRequestQuotesTheStartOfItsBody)
{
    storeTokens(3600);
    const QString sessionText =
        QStringLiteral("ChatGPT session expired – sign in again in Settings → AI. ");
    const struct
    {
        FakeResponse answer;
        QString error;
    } cases[] = {
        {FakeResponse::text(401, QByteArray(1000, 'u')),
         QStringLiteral("HTTP 401: ") + sessionText + QString(600 - sessionText.size(), u'u')},
        {FakeResponse::text(500, QByteArray(3000, 'x')),
         QStringLiteral("HTTP 500: ") + QString(600, u'x')},
        {FakeResponse::text(502, "line one\nline two\n"),
         QStringLiteral("HTTP 502: line oneline two")},
        {FakeResponse::text(503, QByteArray(2 * 1024 * 1024, 'y')),
         QStringLiteral("HTTP 503: ") + QString(600, u'y')},
    };
    for (const auto &c : cases) {
        server.route("POST", "/backend-api/codex/responses", c.answer);
        const auto error = failureOf<AIProviderError>(provider().analyze(twoFrames(), {}, {}));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description(), c.error);
    }
}

TEST_F(ChatGPTProviderTest, ListsModelsFromEveryShapeTheBackEndAnswersWith)
{
    const struct
    {
        const char *body;
        QStringList ids;
    } cases[] = {
        {R"({"data":[{"id":"gpt-5"},{"slug":"codex-1"}]})", {"codex-1", "gpt-5"}},
        {R"({"models":[{"slug":"b"},{"slug":"a"}]})", {"a", "b"}},
        {R"(["z","y"])", {"y", "z"}},
        {R"([{"id":"one"}])", {"one"}},
        {R"({"data":[],"models":[{"slug":"x"}]})", {}},
    };
    for (const auto &c : cases) {
        QStringList ids;
        try {
            ids = ChatGPTProvider::modelIDs(c.body);
        } catch (const AIProviderError &error) {
            EXPECT_EQ(error.description(),
                      QStringLiteral(
                          "Unexpected response: no models returned by the Codex models endpoint"));
        }
        EXPECT_EQ(ids, c.ids) << c.body;
    }

    storeTokens(3600);
    server.route("GET", "/backend-api/codex/models", FakeResponse::json(403, "{}"));
    EXPECT_EQ(failureOf<AIProviderError>(provider().listModels())->description(),
              QStringLiteral("HTTP 403: could not list models"));
}

TEST_F(ChatGPTProviderTest, TheConnectionTestNamesTheAccountWithoutAskingTheBackEnd)
{
    storeTokens(3600);
    EXPECT_EQ(awaitTask(provider().testConnection()),
              QStringLiteral("Signed in as tester@example.com."));
    storeTokens(3600, false);
    EXPECT_EQ(awaitTask(provider().testConnection()),
              QStringLiteral("Signed in as your ChatGPT account (no account id in token – "
                             "analysis may fail)."));
    EXPECT_EQ(server.requestCount(), 0);
}
