#include "ai/ChatGPTSignIn.h"

#include "ai/AIServiceHTTP.h"
#include "ai/ChatGPTAuth.h"
#include "ai/ChatGPTAuthError.h"
#include "model/CancellationError.h"
#include "platform/auth/LoopbackConnections.h"
#include "storage/KeychainStore.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <QCoro/QCoroFuture>

namespace tollix {

namespace {

const QString callbackPath = QStringLiteral("/auth/callback");
const QString scope =
    QStringLiteral("openid profile email offline_access api.connectors.read api.connectors.invoke");

QByteArray page(const QByteArray &status, const QString &heading, const QString &text)
{
    const QByteArray body =
        ("<html><head><meta charset=\"utf-8\"><title>Tollix</title></head><body "
         "style='font-family:sans-serif;text-align:center;padding-top:80px'><h2>" +
         heading + "</h2><p>" + text + "</p></body></html>")
            .toUtf8();
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

QString queryValue(const QUrlQuery &query, const QString &name)
{
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

// The sign-in that listened last: it holds the port while it waits.
QPointer<ChatGPTSignIn> &waitingSignIn()
{
    static QPointer<ChatGPTSignIn> waiting;
    return waiting;
}

std::optional<QString> accountIDIn(const QJsonObject &claims, const QString &claim)
{
    if (claim.isEmpty())
        return std::nullopt;
    return ChatGPTAuth::chatgptAccountID(claims.value(claim));
}

} // namespace

ChatGPTSignIn::ChatGPTSignIn(ChatGPTAccountSetup setup, platform::BrowserOpener opener,
                             std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent), m_setup(std::move(setup)), m_opener(std::move(opener)), m_timeout(timeout),
      m_server(new QTcpServer(this)), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { endWait(Wait::timedOut); });
    new platform::LoopbackConnections(
        m_server,
        [this](const platform::RequestHead &head) { return answer(head.method, head.target); },
        this);
}

ChatGPTSignIn::~ChatGPTSignIn()
{
    // A coroutine still waiting is ended as cancelled, not left hanging.
    endWait(Wait::cancelled);
}

QCoro::Task<ChatGPTTokens> ChatGPTSignIn::signIn(CancellationToken cancellation)
{
    if (!m_setup.isConfigured())
        throw ChatGPTAuthError::notSetUp();
    cancellation.throwIfCancelled();
    const QUrl redirect(m_setup.redirectURI);
    const int port = redirect.port(80);
    // Signing in again means the browser of the last try was given up: its
    // listener would hold the port, and the port is then not another app's.
    if (QPointer<ChatGPTSignIn> &waiting = waitingSignIn(); waiting && waiting != this)
        waiting->cancel();
    if (!m_server->listen(QHostAddress::LocalHost, quint16(port)))
        throw ChatGPTAuthError::portBusy(port);
    waitingSignIn() = this;

    const QString verifier = ChatGPTAuth::randomURLSafeString(64);
    const QByteArray challenge =
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    m_expectedState = ChatGPTAuth::randomURLSafeString(32);
    QUrlQuery query;
    query.setQueryItems({{QStringLiteral("response_type"), QStringLiteral("code")},
                         {QStringLiteral("client_id"), m_setup.clientID},
                         {QStringLiteral("redirect_uri"), m_setup.redirectURI},
                         {QStringLiteral("scope"), scope},
                         {QStringLiteral("code_challenge"), QString::fromLatin1(challenge)},
                         {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                         {QStringLiteral("state"), m_expectedState},
                         {QStringLiteral("id_token_add_organizations"), QStringLiteral("true")}});
    if (!m_setup.originator.isEmpty())
        query.addQueryItem(QStringLiteral("originator"), m_setup.originator);
    m_authorizationURL = QUrl(m_setup.authorizeURL);
    m_authorizationURL.setQuery(query.toString(QUrl::FullyEncoded), QUrl::StrictMode);

    Wakeup wakeup;
    m_wakeup = &wakeup;
    m_timer->start(m_timeout);
    if (m_opener)
        m_opener(m_authorizationURL);
    const QPointer<ChatGPTSignIn> alive(this);
    const CancellationToken::Subscription cancelling = cancellation.onCancel([alive] {
        if (alive)
            alive->cancel();
    });
    co_await wakeup.wait();
    if (!alive)
        throw CancellationError();
    m_server->close();

    switch (m_wait) {
    case Wait::code: {
        const QString code = m_waitValue;
        ChatGPTTokens tokens = co_await exchange(code, verifier);
        co_return tokens;
    }
    case Wait::refused:
        throw ChatGPTAuthError::flowFailed(m_waitValue);
    case Wait::timedOut:
        throw ChatGPTAuthError::flowFailed(
            QStringLiteral("the browser didn't come back within %1 minutes")
                .arg(std::chrono::duration_cast<std::chrono::minutes>(m_timeout).count()));
    case Wait::cancelled:
    case Wait::waiting:
        break;
    }
    throw CancellationError();
}

void ChatGPTSignIn::cancel()
{
    if (thread() != QThread::currentThread()) {
        QMetaObject::invokeMethod(
            this, [this] { cancel(); }, Qt::QueuedConnection);
        return;
    }
    // Closed here, not when the waiting coroutine resumes: a sign-in started
    // right after this binds the port.
    m_server->close();
    endWait(Wait::cancelled);
}

void ChatGPTSignIn::endWait(Wait outcome, const QString &value)
{
    if (m_wait != Wait::waiting || !m_wakeup)
        return;
    m_wait = outcome;
    m_waitValue = value;
    m_timer->stop();
    std::exchange(m_wakeup, nullptr)->wake();
}

QByteArray ChatGPTSignIn::answer(const QByteArray &method, const QByteArray &target)
{
    const QUrl callback(QStringLiteral("http://localhost") + QString::fromLatin1(target),
                        QUrl::StrictMode);
    if (method != "GET" || !callback.isValid() || callback.path() != callbackPath)
        return page("404 Not Found", QStringLiteral("Nothing here"), {});
    if (m_wait != Wait::waiting)
        return page("200 OK", QStringLiteral("Tollix isn't waiting for a sign-in"),
                    QStringLiteral("You can close this window and return to Tollix."));
    const QUrlQuery query(callback);
    if (!query.hasQueryItem(QStringLiteral("state")) ||
        queryValue(query, QStringLiteral("state")) != m_expectedState)
        return page("400 Bad Request", QStringLiteral("Sign-in not completed"),
                    QStringLiteral("This answer doesn't belong to the sign-in Tollix started. "
                                   "Start the sign-in again from Tollix."));
    const QString error = queryValue(query, QStringLiteral("error"));
    if (!error.isEmpty()) {
        endWait(Wait::refused, error);
        return page("200 OK", QStringLiteral("Sign-in failed"),
                    QStringLiteral("ChatGPT didn't sign Tollix in (%1). You can close this "
                                   "window and try again from Tollix.")
                        .arg(error.toHtmlEscaped()));
    }
    const QString code = queryValue(query, QStringLiteral("code"));
    if (code.isEmpty())
        return page("400 Bad Request", QStringLiteral("Sign-in not completed"),
                    QStringLiteral("The answer carried no sign-in code. Start the sign-in again "
                                   "from Tollix."));
    endWait(Wait::code, code);
    return page("200 OK", QStringLiteral("Tollix is signed in ✓"),
                QStringLiteral("You can close this window and return to Tollix."));
}

QCoro::Task<ChatGPTTokens> ChatGPTSignIn::exchange(QString code, QString verifier) const
{
    HttpRequest request = AIServiceHTTP::request(QUrl(m_setup.tokenURL), "POST", {});
    request.idleTimeout = std::chrono::seconds(60);
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.body = ChatGPTAuth::formURLEncoded(
                       {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                        {QStringLiteral("code"), code},
                        {QStringLiteral("redirect_uri"), m_setup.redirectURI},
                        {QStringLiteral("client_id"), m_setup.clientID},
                        {QStringLiteral("code_verifier"), verifier}})
                       .join(u'&')
                       .toUtf8();
    const HttpTransfer::Result answer = co_await AIServiceHTTP::send(std::move(request));
    const auto failed = [&answer] {
        return ChatGPTAuthError::flowFailed(QStringLiteral("code exchange failed: ") +
                                            QString::fromUtf8(answer.body).left(200));
    };
    if (!answer.response || !answer.response->isSuccess())
        throw failed();
    const QJsonObject root = AIServiceHTTP::parse(answer.body).object();
    for (const char *token : {"access_token", "refresh_token", "id_token"})
        if (!root.value(QLatin1String(token)).isString())
            throw failed();

    ChatGPTTokens tokens;
    tokens.accessToken = root.value(QLatin1String("access_token")).toString();
    tokens.refreshToken = root.value(QLatin1String("refresh_token")).toString();
    tokens.idToken = root.value(QLatin1String("id_token")).toString();
    tokens.expiresAt = ChatGPTTokens::expiryIn(ChatGPTAuth::lifetimeSeconds(root));
    const QJsonObject claims = ChatGPTAuth::jwtClaims(tokens.idToken);
    if (claims.value(QLatin1String("email")).isString())
        tokens.email = claims.value(QLatin1String("email")).toString();
    tokens.accountID = accountIDIn(claims, m_setup.accountClaim);
    if (!tokens.accountID)
        tokens.accountID =
            accountIDIn(ChatGPTAuth::jwtClaims(tokens.accessToken), m_setup.accountClaim);
    // Tokens the keyring did not take would be gone by the next analysis, so
    // the sign-in has not happened.
    QFuture<void> storing = ChatGPTAuth::storeTokensInBackground(tokens);
    try {
        co_await storing;
    } catch (const KeychainStore::KeychainError &refusal) {
        throw ChatGPTAuthError::flowFailed(QStringLiteral("could not save to the keyring: ") +
                                           refusal.description());
    }
    co_return tokens;
}

} // namespace tollix
