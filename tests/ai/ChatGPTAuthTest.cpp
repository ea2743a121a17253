#include "ai/ChatGPTAuth.h"
#include "AgentTestSupport.h"
#include "AiTestPrinting.h"
#include "ChatGPTTestSupport.h"

#include "ai/ChatGPTAuthError.h"
#include "support/HeldSecretStore.h"
#include "support/TaskResult.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;
using tollix::test::awaitTask;
using tollix::test::failureOf;
using tollix::test::FakeResponse;

namespace {

class ChatGPTAuthTest : public test::ChatGPTFixture
{
protected:
    QCoro::Task<ChatGPTTokens> valid() { return ChatGPTAuth::validTokens(setup(), now); }
};

} // namespace

TEST_F(ChatGPTAuthTest, RefreshesOnlyWithinFiveMinutesOfExpiry)
{
    const struct
    {
        qint64 secondsLeft;
        bool refreshed;
    } cases[] = {{301, false}, {300, false}, {299, true}, {-600, true}};
    server.route("POST", "/oauth/token",
                 FakeResponse::json(200, R"({"access_token":"access-new","expires_in":7200})"));
    for (const auto &c : cases) {
        storeTokens(c.secondsLeft);
        const qsizetype before = server.requestCount();
        const ChatGPTTokens tokens = awaitTask(valid());
        EXPECT_EQ(server.requestCount() - before, c.refreshed ? 1 : 0) << c.secondsLeft;
        EXPECT_EQ(tokens.accessToken,
                  c.refreshed ? QStringLiteral("access-new") : QStringLiteral("access-old"))
            << c.secondsLeft;
    }
    const auto sent = server.requests().last();
    EXPECT_EQ(sent.header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(QJsonDocument::fromJson(sent.body).object(),
              (QJsonObject{{"grant_type", "refresh_token"},
                           {"client_id", "client-under-test"},
                           {"refresh_token", "refresh-old"},
                           {"scope", "openid profile email"}}));
}

TEST_F(ChatGPTAuthTest, ARefreshKeepsWhatItsAnswerLeavesOutAndIsStored)
{
    const ChatGPTTokens old = storeTokens(10);
    server.route("POST", "/oauth/token",
                 FakeResponse::json(200, R"({"access_token":"access-new","id_token":"x.y.z"})"));
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const ChatGPTTokens renewed = awaitTask(valid());
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(renewed.accessToken, QStringLiteral("access-new"));
    EXPECT_EQ(renewed.refreshToken, old.refreshToken);
    EXPECT_EQ(renewed.idToken, QStringLiteral("x.y.z"));
    EXPECT_EQ(renewed.accountID, old.accountID);
    EXPECT_EQ(renewed.email, old.email);
    EXPECT_GE(renewed.expiresAt, before.addSecs(3599));
    EXPECT_LE(renewed.expiresAt, after.addSecs(3600));
    const std::optional<ChatGPTTokens> stored = ChatGPTAuth::storedTokens();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accessToken, QStringLiteral("access-new"));
}

TEST_F(ChatGPTAuthTest, ARefreshHoldsItsLifetimeBetweenNoneAndTwentyYears)
{
    constexpr qint64 longest = 7305 * 86400;
    const struct
    {
        const char *lifetime;
        qint64 seconds;
    } cases[] = {
        {"7200", 7200}, {"631152001", longest}, {"1e300", longest},  {"1.9e19", longest},
        {"-5", 0},      {"-1e300", 0},          {R"("soon")", 3600},
    };
    for (const auto &c : cases) {
        storeTokens(10);
        server.route("POST", "/oauth/token",
                     FakeResponse::json(200, QByteArray(R"({"access_token":"new","expires_in":)") +
                                                 c.lifetime + '}'));
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const ChatGPTTokens renewed = awaitTask(valid());
        const QDateTime after = QDateTime::currentDateTimeUtc();
        EXPECT_GE(renewed.expiresAt, before.addSecs(c.seconds - 1)) << c.lifetime;
        EXPECT_LE(renewed.expiresAt, after.addSecs(c.seconds)) << c.lifetime;
    }
}

TEST_F(ChatGPTAuthTest, ARefreshWaitsForTheKeyringAwayFromTheThreadThatAsked)
{
    storeTokens(-1);
    const auto held = std::make_shared<test::HeldSecretStore>(keyring);
    KeychainStore::setSecretStore(held);
    const auto released = qScopeGuard([&held] { held->release(); });
    // The service answers and holds the keyring again, so the renewed
    // tokens' write waits too.
    server.route("POST", "/oauth/token", [&held](const test::RecordedRequest &) {
        held->hold();
        return FakeResponse::json(200, R"({"access_token":"access-new"})");
    });
    held->hold();
    const auto refreshing = test::start(valid());
    ASSERT_TRUE(test::waitFor([&] { return held->waiting() > 0; })) << "the read";
    EXPECT_FALSE(refreshing->finished);
    held->release();

    ASSERT_TRUE(test::waitFor([&] { return server.requestCount() == 1 && held->waiting() > 0; }))
        << "the write";
    EXPECT_FALSE(refreshing->finished);
    held->release();

    ASSERT_TRUE(test::waitFor([&] { return refreshing->finished; }));
    ASSERT_TRUE(refreshing->value);
    EXPECT_EQ(refreshing->value->accessToken, QStringLiteral("access-new"));
    EXPECT_EQ(ChatGPTAuth::storedTokens()->accessToken, QStringLiteral("access-new"));
    EXPECT_FALSE(held->gaveUp()) << "the calling thread waited for the keyring";
}

TEST_F(ChatGPTAuthTest, ARefreshTheKeyringWillNotStoreStillServesThisRun)
{
    storeTokens(-1);
    keyring->setFailureRule([](platform::MemorySecretStore::Operation operation, const QString &,
                               const QString &) -> std::optional<platform::SecretStoreError> {
        if (operation == platform::MemorySecretStore::Operation::save)
            return platform::SecretStoreError::locked();
        return std::nullopt;
    });
    server.route("POST", "/oauth/token",
                 FakeResponse::json(200, R"({"access_token":"access-new"})"));
    const ChatGPTTokens renewed = awaitTask(valid());
    EXPECT_EQ(renewed.accessToken, QStringLiteral("access-new"));
    EXPECT_EQ(ChatGPTAuth::storedTokens()->accessToken, QStringLiteral("access-old"));
}

TEST_F(ChatGPTAuthTest, ARefusedRefreshLeavesTheStoredRecordByteForByte)
{
    const struct
    {
        FakeResponse answer;
        const char *error;
    } cases[] = {
        {FakeResponse::json(400, R"({"error":"invalid_grant"})"),
         "Sign-in failed: token refresh failed (400) – sign in again"},
        {FakeResponse::json(200, R"({"refresh_token":"r"})"),
         "Sign-in failed: token refresh failed (200) – sign in again"},
    };
    for (const auto &c : cases) {
        storeTokens(-1);
        const std::optional<QByteArray> before = storedBytes();
        server.route("POST", "/oauth/token", c.answer);
        const auto error = failureOf<ChatGPTAuthError>(valid());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->description(), QString::fromUtf8(c.error));
        EXPECT_EQ(storedBytes(), before);
    }
}

TEST_F(ChatGPTAuthTest, CallsThatMeetDuringARefreshShareIt)
{
    storeTokens(-1);
    server.route("POST", "/oauth/token",
                 FakeResponse::json(200, R"({"access_token":"access-new"})").slowly(300ms, 0ms));
    const auto first = test::start(valid());
    const auto second = test::start(valid());
    ASSERT_TRUE(test::waitFor([&] { return first->finished && second->finished; }));
    EXPECT_EQ(server.requestCount(), 1);
    ASSERT_TRUE(first->value && second->value);
    EXPECT_EQ(first->value->accessToken, QStringLiteral("access-new"));
    EXPECT_EQ(second->value->accessToken, QStringLiteral("access-new"));
}

TEST_F(ChatGPTAuthTest, ARecordThatDoesNotDecodeIsNoSignIn)
{
    for (const QString &stored :
         {QStringLiteral("not json"), QStringLiteral(R"({"accessToken":"a","refreshToken":"r"})"),
          QStringLiteral(R"({"accessToken":"a","refreshToken":"r",)"
                         R"("idToken":"i","expiresAt":"tomorrow"})")}) {
        KeychainStore::save(stored, KeychainStore::Key::chatgptTokens);
        const auto error = failureOf<ChatGPTAuthError>(valid());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), ChatGPTAuthError::Kind::notSignedIn) << stored.toStdString();
        EXPECT_EQ(error->description(),
                  QStringLiteral("Not signed in with ChatGPT. Sign in under Settings → AI."));
    }
}

TEST_F(ChatGPTAuthTest, TheStoredFormLeavesOutAbsentAccountAndEmail)
{
    const ChatGPTTokens tokens = storeTokens(100, false);
    const QJsonObject stored = QJsonDocument::fromJson(*storedBytes()).object();
    EXPECT_EQ(stored.keys(), (QStringList{"accessToken", "expiresAt", "idToken", "refreshToken"}));
    EXPECT_TRUE(stored.value("expiresAt").toString().endsWith(u'Z'));
    EXPECT_EQ(ChatGPTAuth::storedTokens(), tokens);
}

TEST(ChatGPTAuthTexts, ReadsClaimsAndEncodesForms)
{
    EXPECT_EQ(ChatGPTAuth::jwtClaims(test::unsignedToken({{"email", "a@b.c"}})),
              (QJsonObject{{"email", "a@b.c"}}));
    EXPECT_TRUE(ChatGPTAuth::jwtClaims(QStringLiteral("onlyone")).isEmpty());
    EXPECT_TRUE(ChatGPTAuth::jwtClaims(QStringLiteral("a.!!!.c")).isEmpty());
    EXPECT_EQ(ChatGPTAuth::chatgptAccountID(QJsonObject{{"chatgpt_account_id", "acct"}}),
              QStringLiteral("acct"));
    EXPECT_EQ(ChatGPTAuth::chatgptAccountID(QJsonValue(QStringLiteral("acct"))), std::nullopt);

    EXPECT_EQ(ChatGPTAuth::formURLEncoded(
                  {{"redirect_uri", "http://localhost:1455/auth/callback"}, {"v", "a-b_c.d~e"}}),
              (QStringList{"redirect_uri=http%3A%2F%2Flocalhost%3A1455%2Fauth%2Fcallback",
                           "v=a%2Db%5Fc%2Ed%7Ee"}));
    const QString random = ChatGPTAuth::randomURLSafeString(64);
    EXPECT_EQ(random.size(), 64);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{64}$")).match(random).hasMatch());
    EXPECT_NE(random, ChatGPTAuth::randomURLSafeString(64));
}
