#pragma once

#include "ai/ChatGPTAccountSetup.h"
#include "ai/ChatGPTTokens.h"
#include "model/CancellationToken.h"
#include "model/Wakeup.h"
#include "platform/auth/BrowserSignIn.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QTcpServer;
class QTimer;

namespace tollix {

// Signs the user in with a ChatGPT account: OAuth 2.0 with PKCE through the
// system browser, which comes back to a listener on the loopback address of
// the registration's redirect URI. The code is exchanged for tokens, which
// are stored in the keyring. The wait for the browser ends with the
// callback, cancel(), the cancellation or the time-out. Main thread; one
// sign-in per object, and one waiting in the program: a new one takes over
// the port from one still waiting.
class ChatGPTSignIn : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::minutes defaultTimeout{5};

    ChatGPTSignIn(ChatGPTAccountSetup setup, platform::BrowserOpener opener,
                  std::chrono::milliseconds timeout = defaultTimeout, QObject *parent = nullptr);
    ~ChatGPTSignIn() override;

    // The new record, stored. Throws ChatGPTAuthError (notSetUp, portBusy,
    // flowFailed for a refusal, a time-out, a failed exchange or a keyring
    // that refused the record),
    // CancellationError after cancel(), the cancellation or a newer
    // sign-in, and the network's and JSON's own errors.
    QCoro::Task<ChatGPTTokens> signIn(CancellationToken cancellation = {});
    // Ends a waiting sign-in; safe from any thread. On the object's thread the
    // port is free again when it returns.
    void cancel();

    // The page the browser was sent to, once the sign-in started.
    const QUrl &authorizationURL() const { return m_authorizationURL; }

private:
    enum class Wait { waiting, code, refused, cancelled, timedOut };

    // The page the browser sees for a request target.
    QByteArray answer(const QByteArray &method, const QByteArray &target);
    void endWait(Wait outcome, const QString &value = {});
    QCoro::Task<ChatGPTTokens> exchange(QString code, QString verifier) const;

    ChatGPTAccountSetup m_setup;
    platform::BrowserOpener m_opener;
    std::chrono::milliseconds m_timeout;
    QTcpServer *m_server;
    QTimer *m_timer;
    QString m_expectedState;
    QUrl m_authorizationURL;
    Wait m_wait = Wait::waiting;
    // The code, or the service's error.
    QString m_waitValue;
    Wakeup *m_wakeup = nullptr;
};

} // namespace tollix
