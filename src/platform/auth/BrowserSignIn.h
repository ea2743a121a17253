#pragma once

#include "platform/auth/LoopbackConnections.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class QTcpServer;
class QTimer;

namespace tollix::platform {

// Opens a page in the user's browser; false when the system could not.
using BrowserOpener = std::function<bool(const QUrl &)>;
// The desktop's default browser (xdg-open through Qt).
BrowserOpener systemBrowserOpener();

// One sign-in through the system browser: opens the provider's page and waits
// for the browser to come back to a listener on 127.0.0.1, where the page
// redirects with the answer. A redirect that arrives another way (a
// "tollix:" URL handed to the running instance) can be delivered instead.
// The wait ends once, with the first of: the redirect, cancel(), the
// time-out, or the browser failing to open. A redirect is the answer only
// with the expected state and a code or an error: anything else that comes
// to the listener is turned away, and the wait goes on. Lives on the main
// thread.
class BrowserSignIn : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { waiting, redirected, cancelled, timedOut, browserFailed };

    // callbackPath: the path the redirect comes back on, such as
    // "/oauth/gitlab"; other paths are answered 404 and ignored, and a
    // redirect there that is not the answer 400.
    explicit BrowserSignIn(QString callbackPath, QObject *parent = nullptr);
    ~BrowserSignIn() override;

    // Binds the listener to a free port on 127.0.0.1; false when it could
    // not.
    bool listen();
    // For providers that take no loopback address: the redirect comes back
    // as "tollix:/" and the callback path, a URL that the desktop hands to
    // the running instance, which passes it to deliverRedirect().
    void useCustomScheme();
    // "http://127.0.0.1:<port>" and the callback path, or the tollix: URL.
    QString redirectURI() const;
    // The state the page was opened with; the redirect must carry it.
    void expectState(const QString &state) { m_state = state; }
    void setConnectionLimits(const LoopbackLimits &limits) { m_connections->setLimits(limits); }

    void start(const QUrl &page, const BrowserOpener &opener, std::chrono::milliseconds timeout);
    // Safe from any thread.
    void cancel();
    void deliver(const QUrl &callback);

    // Hands a tollix: URL to the waiting sign-in it belongs to: the one
    // that waits for that redirect URI with that state. False, and nothing
    // happens, when no sign-in waits for it. Main thread.
    static bool deliverRedirect(const QUrl &url);

    Outcome outcome() const { return m_outcome; }
    // The full URL the browser came back on, once redirected.
    const QUrl &callbackURL() const { return m_callback; }

signals:
    void finished();

private:
    // The page for a request to the listener.
    QByteArray answer(const RequestHead &head);
    bool isTheAnswer(const QUrl &callback) const;
    void finish(Outcome outcome, const QUrl &callback = {});

    QString m_callbackPath;
    QString m_state;
    bool m_customScheme = false;
    QTcpServer *m_server;
    LoopbackConnections *m_connections;
    QTimer *m_timer;
    Outcome m_outcome = Outcome::waiting;
    QUrl m_callback;
};

} // namespace tollix::platform
