// A saved capture analysed by each cloud provider against its loopback fake:
// frames or the video go out, the report comes back into bug.json, and no key
// reaches a log line or an error text.
#include "ai/ChatGPTAccountSetup.h"
#include "ai/ChatGPTAuth.h"
#include "app/analysis/AnalysisModelName.h"
#include "app/analysis/RegistryAnalysisProviders.h"
#include "app/library/CaptureLibrary.h"
#include "storage/KeychainStore.h"
#include "support/AnalysisRoadFixture.h"
#include "support/FakeHttpServer.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace tollix;
using std::chrono::seconds;
using test::FakeHttpServer;
using test::FakeResponse;

namespace {

const QString openAIKey = QStringLiteral("sk-e2e-secret-openai-0123456789");
const QString geminiKey = QStringLiteral("AIzaE2eSecretGeminiKey0123456789abcd");
const QString reportText = QStringLiteral(
    R"({"title":"Coupon code is ignored at checkout","summary":"The total stays the same.",)"
    R"("outcome":"confirmed","confidence":0.9,"report_type":"bug"})");

class CloudAnalysis : public test::AnalysisRoadFixture
{
protected:
    void SetUp() override
    {
        AnalysisRoadFixture::SetUp();
        settings.setMaxFrames(3);
        AIProviderRegistry::Addresses addresses;
        addresses.geminiBaseURL = service.baseUrl().toString();
        ChatGPTAccountSetup chatgpt;
        chatgpt.clientID = QStringLiteral("client-e2e");
        chatgpt.authorizeURL = service.baseUrl().toString() + QStringLiteral("/oauth/authorize");
        chatgpt.tokenURL = service.baseUrl().toString() + QStringLiteral("/oauth/token");
        chatgpt.redirectURI = QStringLiteral("http://localhost:1/auth/callback");
        chatgpt.backendURL = service.baseUrl().toString();
        addresses.chatgpt = chatgpt;
        registry = std::make_unique<RegistryAnalysisProviders>(addresses);
        openRoad(*registry);
    }

    // A saved capture whose clip is 4 s of FFmpeg's test picture.
    BugCapture savedCapture() { return AnalysisRoadFixture::savedCapture(4, 3); }

    // Analyses the capture until it is analysed or failed; the capture as
    // bug.json holds it.
    BugCapture analyse()
    {
        const BugCapture capture = savedCapture();
        road->analysis().queueAnalysis(capture.id);
        EXPECT_TRUE(test::waitFor(
            [&] {
                const auto current = road->library().bug(capture.id);
                return !current || current->status.state() == BugStatus::State::analyzed ||
                       current->status.state() == BugStatus::State::failed;
            },
            seconds(120)));
        return readCapture(capture, session).value_or(capture);
    }

    void expectNoSecretIn(const BugCapture &capture, const QString &secret) const
    {
        for (const platform::LogEntry &entry : log.entries())
            EXPECT_FALSE(entry.message.contains(secret)) << entry.message.toStdString();
        EXPECT_FALSE(capture.status.message().contains(secret));
    }

    test::LogCapture log;
    FakeHttpServer service;
    std::unique_ptr<RegistryAnalysisProviders> registry;
};

} // namespace

TEST_F(CloudAnalysis, OpenAIAnalysesTheFramesAndTheReportLandsInBugJson)
{
    settings.setAiProviderID(QStringLiteral("openai"));
    settings.setOpenAIModel(QStringLiteral("gpt-5"));
    settings.setOpenAIBaseURL(service.baseUrl().toString() + QStringLiteral("/v1"));
    KeychainStore::save(openAIKey, KeychainStore::Key::openAIAPIKey);
    const QJsonObject answer{{"output_text", reportText},
                             {"usage", QJsonObject{{"input_tokens", 800}, {"output_tokens", 90}}}};
    service.route("POST", "/v1/responses",
                  FakeResponse::json(200, QJsonDocument(answer).toJson(QJsonDocument::Compact)));

    const BugCapture analysed = analyse();
    ASSERT_EQ(analysed.status, BugStatus::analyzed()) << analysed.status.message().toStdString();
    EXPECT_EQ(analysed.report->title, "Coupon code is ignored at checkout");
    EXPECT_EQ(analysed.analysis->providerID, "openai");
    EXPECT_EQ(analysed.analysis->model, "gpt-5");
    EXPECT_EQ(analysed.analysis->inputTokens, 800);
    EXPECT_GT(analysed.analysis->frameCount, 0);
    EXPECT_EQ(analysisModelName(settings), "gpt-5") << "the footer names the model";
    const QJsonObject sent = QJsonDocument::fromJson(service.requests().at(0).body).object();
    EXPECT_GT(sent.value("input")[0]["content"].toArray().size(), 2) << "frames went along";
}

TEST_F(CloudAnalysis, ARejectedKeyFailsTheCaptureWithoutShowingOrLoggingTheKey)
{
    settings.setAiProviderID(QStringLiteral("openai"));
    settings.setOpenAIBaseURL(service.baseUrl().toString() + QStringLiteral("/v1"));
    KeychainStore::save(openAIKey, KeychainStore::Key::openAIAPIKey);
    service.route("POST", "/v1/responses",
                  FakeResponse::json(
                      401, ("{\"error\":{\"message\":\"Incorrect API key provided: " + openAIKey +
                            " (sent as Bearer " + openAIKey + ")\"}}")
                               .toUtf8()));
    const BugCapture failed = analyse();
    ASSERT_EQ(failed.status.state(), BugStatus::State::failed);
    EXPECT_TRUE(failed.status.message().contains(QStringLiteral("HTTP 401")))
        << failed.status.message().toStdString();
    expectNoSecretIn(failed, openAIKey);
}

TEST_F(CloudAnalysis, GeminiAnalysesTheUploadedVideoAndRemovesIt)
{
    settings.setAiProviderID(QStringLiteral("gemini"));
    settings.setGeminiModel(QStringLiteral("gemini-2.5-pro"));
    KeychainStore::save(geminiKey, KeychainStore::Key::geminiAPIKey);
    service.route("POST", "/upload/v1beta/files",
                  FakeResponse::json(200, "{}").withHeader(
                      "X-Goog-Upload-URL",
                      (service.baseUrl().toString() + QStringLiteral("/upload/1")).toUtf8()));
    service.route(
        "POST", "/upload/1",
        FakeResponse::json(
            200, R"({"file":{"name":"files/v1","uri":"https://f/v1","state":"ACTIVE"}})"));
    const QJsonObject answer{
        {"candidates",
         QJsonArray{QJsonObject{
             {"content", QJsonObject{{"parts", QJsonArray{QJsonObject{{"text", reportText}}}}}}}}}};
    service.route("POST", "/v1beta/models/gemini-2.5-pro:generateContent",
                  FakeResponse::json(200, QJsonDocument(answer).toJson(QJsonDocument::Compact)));
    service.route("DELETE", "/v1beta/files/v1", FakeResponse::json(200, "{}"));

    const BugCapture analysed = analyse();
    ASSERT_EQ(analysed.status, BugStatus::analyzed()) << analysed.status.message().toStdString();
    EXPECT_EQ(analysed.report->title, "Coupon code is ignored at checkout");
    EXPECT_EQ(analysed.analysis->providerID, "gemini");
    EXPECT_EQ(analysed.analysis->model, "gemini-2.5-pro");
    EXPECT_EQ(analysisModelName(settings), "gemini-2.5-pro");
    EXPECT_TRUE(test::waitFor([this] {
        const auto requests = service.requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const auto &request) { return request.method == "DELETE"; });
    }));
    expectNoSecretIn(analysed, geminiKey);
}

TEST_F(CloudAnalysis, TheChatGPTAccountStreamsTheReport)
{
    settings.setAiProviderID(QStringLiteral("chatgpt"));
    settings.setChatgptModel(QStringLiteral("gpt-5.5"));
    ChatGPTTokens tokens;
    tokens.accessToken = QStringLiteral("e2e-access-token-0123456789");
    tokens.refreshToken = QStringLiteral("e2e-refresh");
    tokens.idToken = QStringLiteral("e2e-id");
    tokens.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
    tokens.accountID = QStringLiteral("acct-e2e");
    ChatGPTAuth::storeTokens(tokens);
    const QByteArray text =
        QJsonDocument(QJsonObject{{"type", "response.output_text.delta"}, {"delta", reportText}})
            .toJson(QJsonDocument::Compact);
    service.route("POST", "/backend-api/codex/responses",
                  FakeResponse::eventStream({"data: " + text, "data: [DONE]"}));

    const BugCapture analysed = analyse();
    ASSERT_EQ(analysed.status, BugStatus::analyzed()) << analysed.status.message().toStdString();
    EXPECT_EQ(analysed.report->title, "Coupon code is ignored at checkout");
    EXPECT_EQ(analysed.analysis->providerID, "chatgpt");
    EXPECT_EQ(analysed.analysis->model, "gpt-5.5");
    EXPECT_EQ(analysisModelName(settings), "gpt-5.5");
    EXPECT_EQ(service.requests().at(0).header("chatgpt-account-id"), QByteArray("acct-e2e"));
    expectNoSecretIn(analysed, tokens.accessToken);
}
