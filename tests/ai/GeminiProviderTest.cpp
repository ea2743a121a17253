#include "ai/GeminiProvider.h"
#include "AiTestPrinting.h"

#include "ai/AIProviderError.h"
#include "ai/ReportPrompt.h"
#include "ai/ReportSchema.h"
#include "model/JsonCoding.h"
#include "support/FakeHttpServer.h"
#include "support/ManualClock.h"
#include "support/TaskResult.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace tollix;
using namespace std::chrono_literals;
using tollix::test::awaitTask;
using tollix::test::failureOf;
using tollix::test::FakeHttpServer;
using tollix::test::FakeResponse;
using tollix::test::RecordedRequest;

namespace {

const QByteArray reportJSON = R"({"title":"Save fails","summary":"Save does nothing"})";
const QString generatePath = QStringLiteral("/v1beta/models/gemini-2.5-pro:generateContent");

QByteArray answerWith(const QByteArray &text)
{
    const QJsonObject answer{
        {"candidates",
         QJsonArray{QJsonObject{
             {"content",
              QJsonObject{{"parts", QJsonArray{QJsonObject{{"text", QString::fromUtf8(text)}}}}}},
             {"finishReason", "STOP"}}}},
        {"usageMetadata", QJsonObject{{"promptTokenCount", 900}, {"candidatesTokenCount", 120}}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QString outcomeOf(const std::function<void()> &act)
{
    try {
        act();
    } catch (const AIProviderError &error) {
        return error.description();
    }
    return QStringLiteral("<no error>");
}

// A Gemini API on loopback: an upload, a file that turns ACTIVE after a
// number of looks, a content answer and a removal.
class GeminiProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clip = folder.filePath(QStringLiteral("clip.mp4"));
        QFile file(clip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 50'000; ++i)
            clipBytes.append(char(i * 13));
        file.write(clipBytes);
        file.close();

        server.route(
            "POST", "/upload/v1beta/files",
            FakeResponse::json(200, "{}").withHeader(
                "X-Goog-Upload-URL",
                (server.baseUrl().toString() + QStringLiteral("/upload-session/1")).toUtf8()));
        uploadAnswer(
            R"({"file":{"name":"files/abc","uri":"https://files.example/abc","state":"PROCESSING"}})");
        server.route("GET", "/v1beta/files/abc", [this](const RecordedRequest &) {
            lookAtFile();
            return FakeResponse::json(200, looks >= activeAfterLooks ? R"({"state":"ACTIVE"})"
                                                                     : R"({"state":"PROCESSING"})");
        });
        server.route("POST", generatePath, FakeResponse::json(200, answerWith(reportJSON)));
        server.route("DELETE", "/v1beta/files/abc", FakeResponse::json(200, "{}"));
    }

    // Each look at the processing file takes secondsPerLook on the clock.
    void lookAtFile()
    {
        ++looks;
        clock.advance(secondsPerLook);
    }

    void uploadAnswer(const QByteArray &json)
    {
        server.route("POST", "/upload-session/1", FakeResponse::json(200, json));
    }

    GeminiProvider::Configuration configuration() const
    {
        GeminiProvider::Configuration configuration;
        configuration.apiKey = QStringLiteral("AIzaTestKey-1234567890abcdefghij");
        configuration.model = QStringLiteral("gemini-2.5-pro");
        configuration.baseURL = server.baseUrl().toString();
        configuration.pollInterval = 1ms;
        configuration.clock = &clock;
        return configuration;
    }

    BugAnalysisRequest request(int annotated = 0) const
    {
        BugAnalysisRequest request;
        request.bugNumber = 3;
        request.clipURL = QUrl::fromLocalFile(clip);
        request.clipDuration = 10;
        request.markOffset = 8;
        // Sampled frames never go to Gemini: the video stands in for them.
        request.frames.append(
            {1, QByteArray("frame"), QStringLiteral("r"), QStringLiteral("f.jpg")});
        for (int i = 0; i < annotated; ++i) {
            AnnotatedFrame frame;
            frame.annotation.time = i;
            frame.jpeg = QByteArray("drawn") + QByteArray::number(i);
            request.annotatedFrames.append(frame);
        }
        return request;
    }

    QList<RecordedRequest> requestsTo(const QByteArray &method, const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : server.requests())
            if (request.method == method && request.path() == path)
                found.append(request);
        return found;
    }

    bool removalArrives() const
    {
        return test::waitFor([this] {
            return !requestsTo("DELETE", QStringLiteral("/v1beta/files/abc")).isEmpty();
        });
    }

    QTemporaryDir folder;
    QString clip;
    QByteArray clipBytes;
    FakeHttpServer server;
    std::atomic<int> looks = 0;
    int activeAfterLooks = 2;
    test::ManualClock clock;
    double secondsPerLook = 2;
};

} // namespace

TEST_F(GeminiProviderTest, UploadsTheClipWaitsForItAndAnalysesItThenRemovesIt)
{
    QStringList progress;
    auto provider = std::make_shared<const GeminiProvider>(configuration());
    const AIAnalysisResult result = awaitTask(provider->analyze(
        request(2), [&progress](const QString &text) { progress.append(text); }, {}));
    EXPECT_EQ(result.report.title, QStringLiteral("Save fails"));
    EXPECT_EQ(result.inputTokens, 900);
    EXPECT_EQ(result.outputTokens, 120);
    EXPECT_EQ(progress, (QStringList{"Uploading recording to Gemini…",
                                     "Waiting for Gemini to process the video… (0s)",
                                     "Waiting for Gemini to process the video… (2s)",
                                     "Analyzing the video with gemini-2.5-pro…"}));

    const auto start = requestsTo("POST", QStringLiteral("/upload/v1beta/files"));
    ASSERT_EQ(start.size(), 1);
    EXPECT_EQ(start[0].header("x-goog-api-key"), configuration().apiKey.toUtf8());
    EXPECT_EQ(start[0].header("x-goog-upload-protocol"), QByteArray("resumable"));
    EXPECT_EQ(start[0].header("x-goog-upload-command"), QByteArray("start"));
    EXPECT_EQ(start[0].header("x-goog-upload-header-content-length"), QByteArray("50000"));
    EXPECT_EQ(start[0].header("x-goog-upload-header-content-type"), QByteArray("video/mp4"));
    EXPECT_EQ(QJsonDocument::fromJson(start[0].body).object(),
              (QJsonObject{{"file", QJsonObject{{"displayName", "tollix-capture"}}}}));

    const auto bytes = requestsTo("POST", QStringLiteral("/upload-session/1"));
    ASSERT_EQ(bytes.size(), 1);
    EXPECT_FALSE(bytes[0].hasHeader("x-goog-api-key")) << "the byte upload carries no key";
    EXPECT_FALSE(bytes[0].body.contains(configuration().apiKey.toUtf8()));
    EXPECT_EQ(bytes[0].header("content-length"), QByteArray("50000"));
    EXPECT_EQ(bytes[0].header("x-goog-upload-offset"), QByteArray("0"));
    EXPECT_EQ(bytes[0].header("x-goog-upload-command"), QByteArray("upload, finalize"));
    EXPECT_TRUE(bytes[0].body == clipBytes);

    const auto generate = requestsTo("POST", generatePath);
    ASSERT_EQ(generate.size(), 1);
    EXPECT_EQ(generate[0].header("x-goog-api-key"), configuration().apiKey.toUtf8());
    EXPECT_FALSE(generate[0].target.contains("key=")) << "the key never goes in the address";
    EXPECT_TRUE(removalArrives());
    EXPECT_EQ(
        requestsTo("DELETE", QStringLiteral("/v1beta/files/abc")).first().header("x-goog-api-key"),
        configuration().apiKey.toUtf8());
}

TEST_F(GeminiProviderTest, TheContentRequestCarriesTheVideoTheDrawingsAndTheSchema)
{
    const GeminiProvider provider(configuration());
    const BugAnalysisRequest analysed = request(2);
    const ReportPrompt::Texts prompt = ReportPrompt::build(analysed);
    const QJsonObject body = provider.requestBody(
        analysed, {QStringLiteral("files/abc"), QStringLiteral("https://files/abc"), std::nullopt});
    EXPECT_EQ(body.value("systemInstruction").toObject(),
              (QJsonObject{{"parts", QJsonArray{QJsonObject{{"text", prompt.instructions}}}}}));
    EXPECT_EQ(body.value("generationConfig").toObject(),
              (QJsonObject{{"responseMimeType", "application/json"},
                           {"temperature", 0.2},
                           {"maxOutputTokens", 16000}}));
    const QJsonArray contents = body.value("contents").toArray();
    ASSERT_EQ(contents.size(), 1);
    EXPECT_EQ(contents[0]["role"].toString(), QStringLiteral("user"));
    const QJsonArray parts = contents[0]["parts"].toArray();
    ASSERT_EQ(parts.size(), 7);
    EXPECT_EQ(parts[0].toObject(),
              (QJsonObject{{"fileData", QJsonObject{{"mimeType", "video/mp4"},
                                                    {"fileUri", "https://files/abc"}}}}));
    EXPECT_EQ(parts[1]["text"].toString(), prompt.body);
    EXPECT_EQ(parts[2]["text"].toString(),
              ReportPrompt::annotatedFrameCaption(analysed.annotatedFrames[0].annotation));
    EXPECT_EQ(parts[3].toObject(),
              (QJsonObject{
                  {"inlineData",
                   QJsonObject{{"mimeType", "image/jpeg"},
                               {"data", QString::fromLatin1(QByteArray("drawn0").toBase64())}}}}));
    EXPECT_EQ(
        parts[6]["text"].toString(),
        prompt.closing +
            QStringLiteral("\n\nRespond with ONLY a single JSON object (no markdown "
                           "fences, no commentary) that matches this JSON Schema "
                           "exactly:\n") +
            QString::fromUtf8(QJsonDocument(ReportSchema::root()).toJson(QJsonDocument::Compact)));

    const QJsonObject plain =
        provider.requestBody(request(0), {QStringLiteral("files/abc"), QStringLiteral("u"),
                                          QStringLiteral("video/webm")});
    const QJsonArray plainParts = plain.value("contents")[0]["parts"].toArray();
    EXPECT_EQ(plainParts.size(), 3);
    EXPECT_EQ(plainParts[0]["fileData"]["mimeType"].toString(), QStringLiteral("video/webm"));
}

TEST_F(GeminiProviderTest, TheProcessingWaitEndsOnActiveOrFailsOnAnyOtherState)
{
    const struct
    {
        const char *name;
        QByteArray uploaded;
        int activeAfter;
        QByteArray later;
        const char *outcome;
        int looks;
    } cases[] = {
        {"active at once",
         R"({"file":{"name":"files/abc","uri":"u","state":"ACTIVE"}})",
         0,
         {},
         "<no error>",
         0},
        {"no state is processing",
         R"({"file":{"name":"files/abc","uri":"u"}})",
         1,
         {},
         "<no error>",
         1},
        {"failed upload state",
         R"({"file":{"name":"files/abc","uri":"u","state":"FAILED"}})",
         0,
         {},
         "Unexpected response: Gemini could not process the video (state FAILED)",
         0},
        {"lower case is another state",
         R"({"file":{"name":"files/abc","uri":"u","state":"active"}})",
         0,
         {},
         "Unexpected response: Gemini could not process the video (state active)",
         0},
        {"failed later", R"({"file":{"name":"files/abc","uri":"u"}})", 1000,
         R"({"state":"FAILED"})",
         "Unexpected response: Gemini could not process the video (state FAILED)", 1},
        {"state answer without state", R"({"file":{"name":"files/abc","uri":"u"}})", 1000, R"([1])",
         "Unexpected response: video processing timed out", 151},
        {"no name",
         R"({"file":{"uri":"u"}})",
         0,
         {},
         "Unexpected response: unexpected Files API response",
         0},
        {"not json", "oops", 0, {}, "Unexpected response: unexpected Files API response", 0},
    };
    for (const auto &c : cases) {
        looks = 0;
        activeAfterLooks = c.activeAfter;
        uploadAnswer(c.uploaded);
        if (!c.later.isEmpty())
            server.route("GET", "/v1beta/files/abc",
                         [this, later = c.later](const RecordedRequest &) {
                             lookAtFile();
                             return FakeResponse::json(200, later);
                         });
        QStringList progress;
        const GeminiProvider provider(configuration());
        const QString outcome = outcomeOf([&] {
            awaitTask(provider.uploadFile(
                clip, "video/mp4", [&progress](const QString &text) { progress.append(text); },
                {}));
        });
        EXPECT_EQ(outcome, QString::fromUtf8(c.outcome)) << c.name;
        EXPECT_EQ(looks, c.looks) << c.name;
        if (c.looks == 151) {
            ASSERT_EQ(progress.size(), 151) << c.name;
            EXPECT_EQ(progress.last(),
                      QStringLiteral("Waiting for Gemini to process the video… (300s)"));
        }
    }
}

TEST_F(GeminiProviderTest, TheProcessingWaitEndsAfterFiveMinutesHoweverLongEachLookTakes)
{
    const struct
    {
        const char *name;
        double secondsPerLook;
        int looks;
        const char *lastProgress;
    } cases[] = {
        {"quick looks", 0.5, 601, "(300s)"},
        {"slow looks", 100, 4, "(300s)"},
        {"one look past the limit", 301, 1, "(0s)"},
    };
    for (const auto &c : cases) {
        looks = 0;
        activeAfterLooks = 1'000'000;
        secondsPerLook = c.secondsPerLook;
        QStringList progress;
        const GeminiProvider provider(configuration());
        const QString outcome = outcomeOf([&] {
            awaitTask(provider.uploadFile(
                clip, "video/mp4", [&progress](const QString &text) { progress.append(text); },
                {}));
        });
        EXPECT_EQ(outcome, QStringLiteral("Unexpected response: video processing timed out"))
            << c.name;
        EXPECT_EQ(looks, c.looks) << c.name;
        ASSERT_FALSE(progress.isEmpty()) << c.name;
        EXPECT_EQ(progress.last(),
                  QStringLiteral("Waiting for Gemini to process the video… ") + c.lastProgress)
            << c.name;
    }
}

TEST_F(GeminiProviderTest, AFailedUploadSendsNothingMoreAndRemovesNothing)
{
    QFile(clip).resize(0);
    const GeminiProvider provider(configuration());
    EXPECT_EQ(outcomeOf([&] { awaitTask(provider.analyze(request(), {}, {})); }),
              QStringLiteral("Unexpected response: the recording file is empty"));
    EXPECT_EQ(server.requestCount(), 0);

    QFile refill(clip);
    ASSERT_TRUE(refill.open(QIODevice::WriteOnly));
    refill.write(clipBytes);
    refill.close();
    server.route("POST", "/upload/v1beta/files", FakeResponse::json(200, "{}"));
    EXPECT_EQ(outcomeOf([&] { awaitTask(provider.analyze(request(), {}, {})); }),
              QStringLiteral("Unexpected response: Gemini Files API did not return an upload URL"));
    EXPECT_TRUE(requestsTo("DELETE", QStringLiteral("/v1beta/files/abc")).isEmpty());
}

TEST_F(GeminiProviderTest, TheUploadedFileIsRemovedAfterEveryOutcomeOfTheContentRequest)
{
    const struct
    {
        const char *name;
        FakeResponse answer;
        const char *outcome;
    } cases[] = {
        {"service error", FakeResponse::json(500, {}), "HTTP 500: request failed"},
        {"refused", FakeResponse::json(200, R"({"promptFeedback":{"blockReason":"OTHER"}})"),
         "The model declined: prompt blocked: OTHER"},
        {"undecodable", FakeResponse::json(200, answerWith("no report here")),
         "Unexpected response: could not decode report JSON: "},
    };
    for (const auto &c : cases) {
        server.route("POST", generatePath, c.answer);
        const qsizetype removalsBefore =
            requestsTo("DELETE", QStringLiteral("/v1beta/files/abc")).size();
        auto provider = std::make_shared<const GeminiProvider>(configuration());
        const QString outcome = outcomeOf([&] { awaitTask(provider->analyze(request(), {}, {})); });
        EXPECT_TRUE(outcome.startsWith(QString::fromUtf8(c.outcome)))
            << c.name << ": " << outcome.toStdString();
        // The removal runs on after the provider is gone.
        provider.reset();
        EXPECT_TRUE(test::waitFor([&] {
            return requestsTo("DELETE", QStringLiteral("/v1beta/files/abc")).size() >
                   removalsBefore;
        })) << c.name;
    }
}

TEST_F(GeminiProviderTest, ReadsEveryShapeOfAContentAnswer)
{
    const struct
    {
        const char *body;
        const char *outcome;
    } cases[] = {
        {R"({"candidates":[{"content":{"parts":[{"text":"ab"},{"inline":1},{"text":"cd"}]}}]})",
         "abcd"},
        {R"({"promptFeedback":{"blockReason":"SAFETY"},"candidates":[{"content":{"parts":[{"text":"x"}]}}]})",
         "The model declined: prompt blocked: SAFETY"},
        {R"({"candidates":[{"finishReason":"SAFETY","content":{"parts":[{"text":"x"}]}}]})",
         "The model declined: finishReason SAFETY"},
        {R"({"candidates":[{"finishReason":"PROHIBITED_CONTENT"}]})",
         "The model declined: finishReason PROHIBITED_CONTENT"},
        {R"({"candidates":[{"finishReason":"MAX_TOKENS","content":{"parts":[{"text":"x"}]}}]})",
         "Unexpected response: response truncated (MAX_TOKENS) — raise the output token limit"},
        {R"({"candidates":[{"finishReason":"safety","content":{"parts":[{"text":"x"}]}}]})", "x"},
        {R"({"candidates":[{"finishReason":"OTHER","content":{"parts":[{"text":"  "}]}}]})", "  "},
        {R"({"candidates":[{"content":{"parts":[]}}]})",
         "Unexpected response: empty text in response"},
        {R"({"candidates":[]})", "Unexpected response: no candidates in response"},
        {R"({})", "Unexpected response: no candidates in response"},
        {R"([1])", "Unexpected response: not a JSON object"},
    };
    for (const auto &c : cases) {
        QString outcome;
        try {
            outcome = GeminiProvider::parseAnswer(c.body).text;
        } catch (const AIProviderError &error) {
            outcome = error.description();
        }
        EXPECT_EQ(outcome, QString::fromUtf8(c.outcome)) << c.body;
    }
    EXPECT_THROW(GeminiProvider::parseAnswer("{"), json::DecodeError);
    const GeminiProvider::Answer uncounted =
        GeminiProvider::parseAnswer(R"({"candidates":[{"content":{"parts":[{"text":"t"}]}}]})");
    EXPECT_EQ(uncounted.inputTokens, std::nullopt);
    EXPECT_EQ(uncounted.outputTokens, std::nullopt);
}

TEST_F(GeminiProviderTest, FailedAnswersQuoteTheServicesMessageOrTheStartOfTheBody)
{
    const struct
    {
        FakeResponse response;
        QString outcome;
    } cases[] = {
        {FakeResponse::json(403, R"({"error":{"message":"API key not valid"}})"),
         QStringLiteral("HTTP 403: API key not valid")},
        {FakeResponse::text(500), QStringLiteral("HTTP 500: request failed")},
        {FakeResponse::text(502, QByteArray(700, 'x')),
         QStringLiteral("HTTP 502: ") + QString(600, u'x')},
    };
    for (const auto &c : cases) {
        server.route("GET", "/v1beta/models", c.response);
        EXPECT_EQ(outcomeOf([this] { awaitTask(GeminiProvider(configuration()).listModels()); }),
                  c.outcome);
    }
}

TEST_F(GeminiProviderTest, ListsTheGeminiModelsThatGenerateContent)
{
    server.route(
        "GET", "/v1beta/models",
        FakeResponse::json(
            200,
            R"({"models":[{"name":"models/gemini-2.5-pro","supportedGenerationMethods":["generateContent","countTokens"]},{"name":"models/gemini-embedding","supportedGenerationMethods":["embedContent"]},{"name":"models/imagen-3","supportedGenerationMethods":["generateContent"]},{"name":"models/gemini-2.0-flash","supportedGenerationMethods":["generateContent"]},{"name":"models/Gemini-X","supportedGenerationMethods":["generateContent"]}]})"));
    const GeminiProvider provider(configuration());
    EXPECT_EQ(awaitTask(provider.listModels()),
              (QStringList{"gemini-2.0-flash", "gemini-2.5-pro"}));
    EXPECT_EQ(server.requests().last().target, QByteArray("/v1beta/models?pageSize=1000"));
    EXPECT_EQ(awaitTask(provider.testConnection()),
              QStringLiteral("Connected – 2 models available, “gemini-2.5-pro” found."));

    server.route("GET", "/v1beta/models", FakeResponse::json(200, R"({"models":[1]})"));
    EXPECT_EQ(outcomeOf([&] { awaitTask(provider.listModels()); }),
              QStringLiteral("Unexpected response: could not read models list"));
}

TEST_F(GeminiProviderTest, PreflightWantsAKey)
{
    GeminiProvider::Configuration keyless = configuration();
    keyless.apiKey.clear();
    EXPECT_EQ(outcomeOf([&] { awaitTask(GeminiProvider(keyless).preflight()); }),
              QStringLiteral("Add your Gemini API key in Settings → AI."));
    keyless.apiKey = QStringLiteral("  ");
    EXPECT_EQ(outcomeOf([&] { awaitTask(GeminiProvider(keyless).preflight()); }),
              QStringLiteral("<no error>"));
}
