#include "ChatGPTTestSupport.h"

#include "ai/ChatGPTAuth.h"

#include <QJsonDocument>

namespace tollix::test {

QString unsignedToken(const QJsonObject &claims)
{
    const auto part = [](const QByteArray &bytes) {
        return QString::fromLatin1(
            bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part(R"({"alg":"none"})") + u'.' +
           part(QJsonDocument(claims).toJson(QJsonDocument::Compact)) + QStringLiteral(".sig");
}

void ChatGPTFixture::SetUp()
{
    keyring = std::make_shared<platform::MemorySecretStore>();
    KeychainStore::setSecretStore(keyring);
}

void ChatGPTFixture::TearDown()
{
    KeychainStore::setSecretStore(nullptr);
}

ChatGPTAccountSetup ChatGPTFixture::setup() const
{
    const QString base = server.baseUrl().toString();
    ChatGPTAccountSetup setup;
    setup.clientID = QStringLiteral("client-under-test");
    setup.authorizeURL = base + QStringLiteral("/oauth/authorize");
    setup.tokenURL = base + QStringLiteral("/oauth/token");
    setup.redirectURI = QStringLiteral("http://localhost:1/auth/callback");
    setup.backendURL = base;
    setup.originator = QStringLiteral("tollix-test");
    setup.accountClaim = QStringLiteral("https://auth.example/claims");
    return setup;
}

ChatGPTTokens ChatGPTFixture::storeTokens(qint64 secondsLeft, bool withAccount)
{
    ChatGPTTokens tokens;
    tokens.accessToken = QStringLiteral("access-old");
    tokens.refreshToken = QStringLiteral("refresh-old");
    tokens.idToken = QStringLiteral("id-old");
    tokens.expiresAt = now.addSecs(secondsLeft);
    tokens.expiresAt.setTime(tokens.expiresAt.time().addMSecs(-tokens.expiresAt.time().msec()));
    if (withAccount) {
        tokens.accountID = QStringLiteral("acct-1");
        tokens.email = QStringLiteral("tester@example.com");
    }
    // Whole seconds, as the stored form keeps them.
    now = tokens.expiresAt.addSecs(-secondsLeft);
    ChatGPTAuth::storeTokens(tokens);
    return tokens;
}

std::optional<QByteArray> ChatGPTFixture::storedBytes() const
{
    return keyring->read(KeychainStore::service(),
                         KeychainStore::accountName(KeychainStore::Key::chatgptTokens));
}

} // namespace tollix::test
