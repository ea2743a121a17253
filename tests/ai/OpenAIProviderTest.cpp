#include "ai/OpenAIProvider.h"
#include "AiTestPrinting.h"

#include "ai/AIProviderError.h"
#include "ai/ReportPrompt.h"
#include "ai/ReportSchema.h"
#include "model/JsonCoding.h"
#include "platform/net/NetworkError.h"
#include "platform/secrets/MemorySecretStore.h"
#include "storage/KeychainStore.h"
#include "support/FakeHttpServer.h"
#include "support/TaskResult.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tollix;
using tollix::test::awaitTask;
using tollix::test::failureOf;
using tollix::test::FakeHttpServer;
using tollix::test::FakeResponse;

namespace {

const QByteArray reportJSON = R"({"title":"Save fails","summary":"Save does nothing"})";

QByteArray completedAnswer(const QByteArray &text)
{
    const QJsonObject part{{"type", "output_text"}, {"text", QString::fromUtf8(text)}};
    const QJsonObject answer{
        {"status", "completed"},
        {"output", QJsonArray{QJsonObject{{"type", "message"}, {"content", QJsonArray{part}}}}},
        {"usage", QJsonObject{{"input_tokens", 1200}, {"output_tokens", 340}}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

BugAnalysisRequest requestWith(int frames, int annotated)
{
    BugAnalysisRequest request;
    request.bugNumber = 7;
    request.clipDuration = 10;
    request.markOffset = 8;
    request.comment = QStringLiteral("Save does nothing");
    for (int i = 0; i < frames; ++i)
        request.frames.append({double(i), QByteArray("frame") + QByteArray::number(i),
                               QStringLiteral("reason"), QStringLiteral("f.jpg")});
    for (int i = 0; i < annotated; ++i) {
        AnnotatedFrame frame;
        frame.annotation.time = 2;
        frame.jpeg = QByteArray("drawn") + QByteArray::number(i);
        frame.fileName = QStringLiteral("annotation.jpg");
        request.annotatedFrames.append(frame);
    }
    return request;
}

OpenAIProvider::Configuration configurationFor(const QString &baseURL)
{
    OpenAIProvider::Configuration configuration;
    configuration.apiKey = QStringLiteral("sk-test-key-123456");
    configuration.model = QStringLiteral("gpt-5");
    configuration.baseURL = baseURL;
    configuration.reasoningEffort = QStringLiteral("medium");
    configuration.detail = FrameDetail::low;
    return configuration;
}

QString invalidText(const std::function<void()> &act)
{
    try {
        act();
    } catch (const AIProviderError &error) {
        return error.description();
    }
    return QStringLiteral("<no error>");
}

class OpenAIProviderTest : public ::testing::Test
{
protected:
    OpenAIProvider
    provider(const std::function<void(OpenAIProvider::Configuration &)> &adjust = {}) const
    {
        OpenAIProvider::Configuration configuration =
            configurationFor(server.baseUrl().toString() + QStringLiteral("/v1"));
        if (adjust)
            adjust(configuration);
        return OpenAIProvider(configuration);
    }

    FakeHttpServer server;
};

} // namespace

TEST_F(OpenAIProviderTest, AnalysisSendsThePromptFramesAndSchemaAndDecodesTheReport)
{
    server.route("POST", "/v1/responses", FakeResponse::json(200, completedAnswer(reportJSON)));
    QStringList progress;
    const BugAnalysisRequest request = requestWith(3, 1);
    const AIAnalysisResult result = awaitTask(provider().analyze(
        request, [&progress](const QString &text) { progress.append(text); }, {}));

    EXPECT_EQ(result.report.title, QStringLiteral("Save fails"));
    EXPECT_EQ(result.inputTokens, 1200);
    EXPECT_EQ(result.outputTokens, 340);
    EXPECT_EQ(result.rawText, QString::fromUtf8(reportJSON));
    EXPECT_EQ(progress, QStringList{QStringLiteral("Waiting for gpt-5…")});

    ASSERT_EQ(server.requestCount(), 1);
    const auto sent = server.requests().at(0);
    EXPECT_EQ(sent.header("authorization"), QByteArray("Bearer sk-test-key-123456"));
    EXPECT_EQ(sent.header("content-type"), QByteArray("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
    const ReportPrompt::Texts prompt = ReportPrompt::build(request);
    EXPECT_EQ(body.value("model").toString(), QStringLiteral("gpt-5"));
    EXPECT_EQ(body.value("instructions").toString(), prompt.instructions);
    EXPECT_EQ(body.value("max_output_tokens").toInt(), 16000);
    EXPECT_EQ(body.value("store"), QJsonValue(false));
    EXPECT_EQ(body.value("reasoning").toObject().value("effort").toString(),
              QStringLiteral("medium"));
    const QJsonObject format = body.value("text").toObject().value("format").toObject();
    EXPECT_EQ(format.value("type").toString(), QStringLiteral("json_schema"));
    EXPECT_EQ(format.value("name").toString(), QStringLiteral("bug_report"));
    EXPECT_EQ(format.value("strict"), QJsonValue(true));
    EXPECT_EQ(format.value("schema").toObject(), ReportSchema::root());

    const QJsonArray input = body.value("input").toArray();
    ASSERT_EQ(input.size(), 1);
    EXPECT_EQ(input.at(0)["role"].toString(), QStringLiteral("user"));
    const QJsonArray content = input.at(0)["content"].toArray();
    // Body, three captioned frames, one captioned drawing, closing.
    ASSERT_EQ(content.size(), 10);
    EXPECT_EQ(content.at(0)["text"].toString(), prompt.body);
    EXPECT_EQ(content.at(1)["text"].toString(),
              ReportPrompt::frameCaption(request.frames.at(0), request));
    EXPECT_EQ(content.at(2)["type"].toString(), QStringLiteral("input_image"));
    EXPECT_EQ(content.at(2)["image_url"].toString(),
              QStringLiteral("data:image/jpeg;base64,") +
                  QString::fromLatin1(QByteArray("frame0").toBase64()));
    for (int image : {2, 4, 6})
        EXPECT_EQ(content.at(image)["detail"].toString(), QStringLiteral("low")) << image;
    EXPECT_EQ(content.at(7)["text"].toString(),
              ReportPrompt::annotatedFrameCaption(request.annotatedFrames.at(0).annotation));
    EXPECT_EQ(content.at(8)["detail"].toString(), QStringLiteral("high"))
        << "drawings always go at high detail";
    EXPECT_EQ(content.at(9)["text"].toString(), prompt.closing);
}

TEST_F(OpenAIProviderTest, ReasoningIsSentOnlyForReasoningModelsWithAnEffortInLowerCase)
{
    const struct
    {
        const char *model;
        const char *effort;
        std::optional<QString> sent;
    } cases[] = {
        {"gpt-5", "medium", QStringLiteral("medium")},
        {"GPT-5-mini", "HIGH", QStringLiteral("high")},
        {"o3-pro", "Low", QStringLiteral("low")},
        {"codex-mini-latest", "high", QStringLiteral("high")},
        {"gpt-5", "", std::nullopt},
        {"gpt-5", "none", std::nullopt},
        {"gpt-5", "None", std::nullopt},
        {"gpt-5", "NONE", std::nullopt},
        {"gpt-4.1", "high", std::nullopt},
        {"my-codex", "high", std::nullopt},
    };
    for (const auto &c : cases) {
        const QJsonObject body = provider([&c](OpenAIProvider::Configuration &configuration) {
                                     configuration.model = QString::fromUtf8(c.model);
                                     configuration.reasoningEffort = QString::fromUtf8(c.effort);
                                 }).requestBody(requestWith(0, 0));
        if (c.sent)
            EXPECT_EQ(body.value("reasoning").toObject().value("effort").toString(), *c.sent)
                << c.model << " " << c.effort;
        else
            EXPECT_FALSE(body.contains("reasoning")) << c.model << " " << c.effort;
    }
}

TEST_F(OpenAIProviderTest, EndpointsFollowTheBaseURLAndTheKeyGoesOnlyOverHttpsOrLoopback)
{
    const struct
    {
        const char *base;
        const char *url;
    } accepted[] = {
        {"", "https://api.openai.com/v1/responses"},
        {"  https://example.com/v1/ \n", "https://example.com/v1/responses"},
        {"https://example.com/v1//", "https://example.com/v1//responses"},
        {"http://127.0.0.1:8080/v1", "http://127.0.0.1:8080/v1/responses"},
        {"http://localhost:11434/v1", "http://localhost:11434/v1/responses"},
        {"http://[::1]:9/v1", "http://[::1]:9/v1/responses"},
    };
    for (const auto &c : accepted)
        EXPECT_EQ(OpenAIProvider(configurationFor(QString::fromUtf8(c.base)))
                      .endpoint(QStringLiteral("/responses"))
                      .toString(),
                  QString::fromUtf8(c.url))
            << c.base;

    const struct
    {
        const char *base;
        const char *error;
    } refused[] = {
        {" localhost:8080 ", "Unexpected response: The API base URL “ localhost:8080 ” isn't a "
                             "valid URL. Fix it in Settings → AI."},
        {"http://example.com/v1",
         "Unexpected response: The API base URL “http://example.com/v1” isn't https, and "
         "Tollix sends your API key in the clear only to this computer. Fix it in Settings → "
         "AI."},
        {"http://192.168.1.5/v1", "Unexpected response: The API base URL “http://192.168.1.5/v1” "
                                  "isn't https, and Tollix sends your API key in the clear only "
                                  "to this computer. Fix it in Settings → AI."},
    };
    for (const auto &c : refused) {
        const OpenAIProvider unusable(configurationFor(QString::fromUtf8(c.base)));
        EXPECT_EQ(invalidText([&] { unusable.endpoint(QStringLiteral("/responses")); }),
                  QString::fromUtf8(c.error));
        EXPECT_EQ(invalidText([&] { awaitTask(unusable.preflight()); }), QString::fromUtf8(c.error))
            << "preflight refuses it before any frame is made";
    }
}

TEST_F(OpenAIProviderTest, PreflightWantsAKeyButDoesNotTrimIt)
{
    EXPECT_EQ(invalidText([this] {
                  awaitTask(provider([](auto &configuration) {
                                configuration.apiKey.clear();
                            }).preflight());
              }),
              QStringLiteral("Add your OpenAI API key in Settings → AI."));
    EXPECT_EQ(invalidText([this] {
                  awaitTask(provider([](auto &configuration) {
                                configuration.apiKey = QStringLiteral("   ");
                            }).preflight());
              }),
              QStringLiteral("<no error>"));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(OpenAIProviderTest, AKeyKeptInTheKeyringIsReadAfreshForEveryRequest)
{
    KeychainStore::setSecretStore(std::make_shared<platform::MemorySecretStore>());
    KeychainStore::save(QStringLiteral("sk-first-key-0001"), KeychainStore::Key::openAIAPIKey);
    const OpenAIProvider stored = provider([](auto &configuration) {
        configuration.apiKey.clear();
        configuration.storedKey = KeychainStore::Key::openAIAPIKey;
    });
    server.route("GET", "/v1/models", FakeResponse::json(200, R"({"data":[{"id":"gpt-5"}]})"));
    server.route("POST", "/v1/responses", FakeResponse::json(200, completedAnswer(reportJSON)));

    awaitTask(stored.preflight());
    awaitTask(stored.listModels());
    // A key changed after the provider was made counts at the next request.
    KeychainStore::save(QStringLiteral("sk-second-key-0002"), KeychainStore::Key::openAIAPIKey);
    awaitTask(stored.analyze(requestWith(1, 0), {}, {}));
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.requests().at(0).header("authorization"),
              QByteArray("Bearer sk-first-key-0001"));
    EXPECT_EQ(server.requests().at(1).header("authorization"),
              QByteArray("Bearer sk-second-key-0002"));

    // A key removed meanwhile is missing, as one never entered is.
    KeychainStore::remove(KeychainStore::Key::openAIAPIKey);
    EXPECT_EQ(invalidText([&stored] { awaitTask(stored.preflight()); }),
              QStringLiteral("Add your OpenAI API key in Settings → AI."));
    KeychainStore::setSecretStore(nullptr);
}

TEST_F(OpenAIProviderTest, ReadsEveryShapeOfAResponsesAnswer)
{
    const struct
    {
        const char *body;
        const char *outcome;
    } cases[] = {
        {R"({"output":[{"type":"reasoning"},{"type":"message","content":[{"type":"output_text","text":"ab"},{"type":"output_text","text":"cd"}]}]})",
         "abcd"},
        {R"({"output":[],"output_text":"whole"})", "whole"},
        {R"({"error":null,"output_text":"fine"})", "fine"},
        {R"({"status":"incomplete","incomplete_details":{"reason":"max_output_tokens"},"output_text":"partial"})",
         "Unexpected response: the model ran out of output budget (max_output_tokens). Lower "
         "“Reasoning effort” in Settings → AI, or use a smaller frame count."},
        {R"({"status":"incomplete","incomplete_details":{"reason":"content_filter"}})",
         "Unexpected response: the model stopped early (content_filter)."},
        {R"({"status":"incomplete"})", "Unexpected response: the model stopped early (unknown)."},
        {R"({"output":[{"type":"message","content":[{"type":"output_text","text":"a"},{"type":"refusal","refusal":"no way"}]}]})",
         "The model declined: no way"},
        {R"({"error":{"message":"quota exceeded"}})", "Unexpected response: quota exceeded"},
        {R"([1,2])", "Unexpected response: not a JSON object"},
        {R"({"status":"completed","output":[{"type":"message","content":"x"}]})",
         "Unexpected response: no text output, status completed"},
        {R"({"incomplete_details":{"reason":"odd"}})",
         "Unexpected response: no text output, status unknown (odd)"},
    };
    for (const auto &c : cases) {
        QString outcome;
        try {
            outcome = OpenAIProvider::parseResponse(c.body).text;
        } catch (const AIProviderError &error) {
            outcome = error.description();
        }
        EXPECT_EQ(outcome, QString::fromUtf8(c.outcome)) << c.body;
    }
    EXPECT_THROW(OpenAIProvider::parseResponse("not json"), json::DecodeError);

    const OpenAIProvider::Answer counted = OpenAIProvider::parseResponse(
        R"({"output_text":"t","usage":{"input_tokens":5,"output_tokens":"7"}})");
    EXPECT_EQ(counted.inputTokens, 5);
    EXPECT_EQ(counted.outputTokens, std::nullopt);
}

TEST_F(OpenAIProviderTest, AFailedAnswerShowsTheServicesMessageOrItsBody)
{
    const struct
    {
        FakeResponse response;
        const char *error;
    } cases[] = {
        {FakeResponse::json(401, R"({"error":{"message":"Incorrect API key"}})"),
         "HTTP 401: Incorrect API key"},
        {FakeResponse::text(502, "<html>Bad gateway</html>"), "HTTP 502: <html>Bad gateway</html>"},
        {FakeResponse::text(500), "HTTP 500: request failed"},
    };
    for (const auto &c : cases) {
        server.route("POST", "/v1/responses", c.response);
        const auto error =
            failureOf<AIProviderError>(provider().analyze(requestWith(0, 0), {}, {}));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description(), QString::fromUtf8(c.error));
    }
}

TEST_F(OpenAIProviderTest, AnAnswerIsKeptUpToTheServicesLimit)
{
    constexpr qsizetype mebibyte = 1024 * 1024;
    const QByteArray answer = completedAnswer(reportJSON);
    const struct
    {
        const char *name;
        // JSON may end in any amount of white space.
        qsizetype answerBytes;
        const char *outcome;
    } cases[] = {
        {"a long answer", 6 * mebibyte, "Save fails"},
        {"an answer at the limit", 8 * mebibyte, "Save fails"},
        {"an answer past the limit", 8 * mebibyte + 1, "The server’s answer is larger than 8 MiB."},
    };
    for (const auto &c : cases) {
        server.route("POST", "/v1/responses",
                     FakeResponse::json(200, answer.leftJustified(c.answerBytes, ' ')));
        QString outcome;
        try {
            outcome = awaitTask(provider().analyze(requestWith(0, 0), {}, {})).report.title;
        } catch (const NetworkError &error) {
            outcome = error.description();
        }
        EXPECT_EQ(outcome, QString::fromUtf8(c.outcome)) << c.name;
    }
}

TEST_F(OpenAIProviderTest, ListsTheModelsThatCanWriteAReportAndTestsTheConnection)
{
    server.route(
        "GET", "/v1/models",
        FakeResponse::json(
            200,
            R"({"data":[{"id":"o3"},{"id":"gpt-4o"},{"id":"gpt-4o-audio-preview"},{"id":"gpt-image-1"},{"id":"o4-mini"},{"id":"codex-mini-latest"},{"id":"chatgpt-4o-latest"},{"id":"text-embedding-3-small"},{"id":5},{"id":"GPT-5"}]})"));
    EXPECT_EQ(awaitTask(provider().listModels()),
              (QStringList{"GPT-5", "codex-mini-latest", "gpt-4o", "o3", "o4-mini"}));
    EXPECT_EQ(server.requests().at(0).header("authorization"),
              QByteArray("Bearer sk-test-key-123456"));

    EXPECT_EQ(awaitTask(provider([](auto &configuration) {
                            configuration.model = QStringLiteral("gpt-4o");
                        }).testConnection()),
              QStringLiteral("Connected – 5 models available, “gpt-4o” found."));
    EXPECT_EQ(awaitTask(provider().testConnection()),
              QStringLiteral("Connected – 5 models available. Note: “gpt-5” is not in the model "
                             "list."));

    server.route("GET", "/v1/models", FakeResponse::json(200, R"({"data":{}})"));
    EXPECT_EQ(failureOf<AIProviderError>(provider().listModels())->description(),
              QStringLiteral("Unexpected response: models list"));
}
