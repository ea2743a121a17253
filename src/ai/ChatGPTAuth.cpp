#include "ai/ChatGPTAuth.h"

#include "ai/AIServiceHTTP.h"
#include "ai/ChatGPTAuthError.h"
#include "model/SharedRefresh.h"
#include "platform/net/TokenLifetime.h"
#include "storage/KeychainStore.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace tollix {

namespace {

const QString alphabet =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");

// The refresh in flight, which later callers join instead of sending their
// own.
SharedRefresh<ChatGPTTokens> &refreshes()
{
    static SharedRefresh<ChatGPTTokens> shared;
    return shared;
}

ChatGPTAuthError refused(int status)
{
    return ChatGPTAuthError::flowFailed(
        QStringLiteral("token refresh failed (%1) – sign in again").arg(status));
}

} // namespace

std::optional<ChatGPTTokens> ChatGPTAuth::storedTokens()
{
    const std::optional<QString> stored = KeychainStore::read(KeychainStore::Key::chatgptTokens);
    if (!stored)
        return std::nullopt;
    return ChatGPTTokens::fromJson(stored->toUtf8());
}

void ChatGPTAuth::storeTokens(const ChatGPTTokens &tokens)
{
    KeychainStore::save(QString::fromUtf8(tokens.toJson()), KeychainStore::Key::chatgptTokens);
}

QFuture<std::optional<ChatGPTTokens>> ChatGPTAuth::storedTokensInBackground()
{
    return QtConcurrent::run(&ChatGPTAuth::storedTokens);
}

QFuture<void> ChatGPTAuth::storeTokensInBackground(const ChatGPTTokens &tokens)
{
    return QtConcurrent::run([tokens] { storeTokens(tokens); });
}

QCoro::Task<ChatGPTTokens> ChatGPTAuth::validTokens(ChatGPTAccountSetup setup, QDateTime now)
{
    QFuture<std::optional<ChatGPTTokens>> reading = storedTokensInBackground();
    const std::optional<ChatGPTTokens> stored = co_await reading;
    if (!stored)
        throw ChatGPTAuthError::notSignedIn();
    if (now <= stored->expiresAt.addSecs(-refreshMarginSeconds)) {
        const ChatGPTTokens current = *stored;
        co_return current;
    }
    SharedRefresh<ChatGPTTokens> &shared = refreshes();
    const QString key = KeychainStore::accountName(KeychainStore::Key::chatgptTokens);
    if (shared.isRefreshing(key)) {
        ChatGPTTokens sharedTokens = co_await shared.join(key);
        co_return sharedTokens;
    }
    const ChatGPTTokens old = *stored;
    // Named before awaiting: the compiler mishandles temporaries inside co_await.
    SharedRefresh<ChatGPTTokens>::Work work = [setup, old] { return refresh(setup, old); };
    ChatGPTTokens renewed = co_await shared.start(key, std::move(work));
    co_return renewed;
}

QCoro::Task<ChatGPTTokens> ChatGPTAuth::refresh(ChatGPTAccountSetup setup, ChatGPTTokens stored)
{
    if (!setup.isConfigured())
        throw ChatGPTAuthError::notSetUp();
    HttpRequest request = AIServiceHTTP::request(QUrl(setup.tokenURL), "POST", {});
    request.idleTimeout = std::chrono::seconds(60);
    request.setHeader("Content-Type", "application/json");
    request.body =
        AIServiceHTTP::compact({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                {QStringLiteral("client_id"), setup.clientID},
                                {QStringLiteral("refresh_token"), stored.refreshToken},
                                {QStringLiteral("scope"), QStringLiteral("openid profile email")}});
    const HttpTransfer::Result answer = co_await AIServiceHTTP::send(std::move(request));
    if (!answer.response)
        throw refused(0);
    if (!answer.response->isSuccess())
        throw refused(answer.response->statusCode);
    const QJsonObject root = AIServiceHTTP::parse(answer.body).object();
    const QJsonValue access = root.value(QLatin1String("access_token"));
    if (!access.isString())
        throw refused(answer.response->statusCode);

    ChatGPTTokens renewed = stored;
    renewed.accessToken = access.toString();
    if (root.value(QLatin1String("refresh_token")).isString())
        renewed.refreshToken = root.value(QLatin1String("refresh_token")).toString();
    if (root.value(QLatin1String("id_token")).isString())
        renewed.idToken = root.value(QLatin1String("id_token")).toString();
    renewed.expiresAt = ChatGPTTokens::expiryIn(lifetimeSeconds(root));
    // Stored before anyone is given the tokens: the refresh token just used
    // is spent.
    QFuture<void> storing = storeTokensInBackground(renewed);
    try {
        co_await storing;
    } catch (const KeychainStore::KeychainError &) {
        // The record still serves this run; the next one signs in again.
    }
    co_return renewed;
}

qint64 ChatGPTAuth::lifetimeSeconds(const QJsonObject &tokenAnswer)
{
    const QJsonValue lifetime = tokenAnswer.value(QLatin1String("expires_in"));
    if (!lifetime.isDouble())
        return defaultLifetimeSeconds;
    const auto held = net::tokenLifetime(lifetime.toDouble());
    return std::chrono::duration_cast<std::chrono::seconds>(
               held.value_or(std::chrono::seconds(defaultLifetimeSeconds)))
        .count();
}

QJsonObject ChatGPTAuth::jwtClaims(const QString &token)
{
    const QStringList pieces = token.split(u'.', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(
        pieces.at(1).toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return QJsonDocument::fromJson(*decoded).object();
}

std::optional<QString> ChatGPTAuth::chatgptAccountID(const QJsonValue &claim)
{
    const QJsonValue id = claim[QLatin1String("chatgpt_account_id")];
    if (!claim.isObject() || !id.isString())
        return std::nullopt;
    return id.toString();
}

QString ChatGPTAuth::randomURLSafeString(int length)
{
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text.append(alphabet.at(int(QRandomGenerator::system()->generate64() >> 58)));
    return text;
}

QStringList ChatGPTAuth::formURLEncoded(const QList<std::pair<QString, QString>> &fields)
{
    QStringList encoded;
    for (const auto &[key, value] : fields) {
        QByteArray text = key.toUtf8() + '=';
        for (const char byte : value.toUtf8()) {
            if (QChar::isLetterOrNumber(uchar(byte)) && uchar(byte) < 0x80)
                text.append(byte);
            else
                text.append('%' +
                            QByteArray::number(uchar(byte), 16).rightJustified(2, '0').toUpper());
        }
        encoded.append(QString::fromUtf8(text));
    }
    return encoded;
}

} // namespace tollix
