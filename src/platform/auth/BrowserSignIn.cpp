#include "platform/auth/BrowserSignIn.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>
#include <QUrlQuery>

namespace tollix::platform {

namespace {

QByteArray page(const QByteArray &status, const QByteArray &text)
{
    const QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Tollix"
                            "</title></head><body><p>" +
                            text + "</p></body></html>";
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
           "Connection: close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The sign-ins waiting for their browser, for deliverRedirect(); main thread.
QList<BrowserSignIn *> &waitingSignIns()
{
    static QList<BrowserSignIn *> waiting;
    return waiting;
}

} // namespace

BrowserOpener systemBrowserOpener()
{
    return [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

BrowserSignIn::BrowserSignIn(QString callbackPath, QObject *parent)
    : QObject(parent), m_callbackPath(std::move(callbackPath)), m_server(new QTcpServer(this)),
      m_connections(new LoopbackConnections(
          m_server, [this](const RequestHead &head) { return answer(head); }, this)),
      m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { finish(Outcome::timedOut); });
}

BrowserSignIn::~BrowserSignIn()
{
    waitingSignIns().removeAll(this);
}

void BrowserSignIn::useCustomScheme()
{
    m_customScheme = true;
    m_server->close();
}

bool BrowserSignIn::deliverRedirect(const QUrl &url)
{
    if (!url.isValid() || url.scheme() != QStringLiteral("tollix"))
        return false;
    const QString bare = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    for (BrowserSignIn *signIn : QList<BrowserSignIn *>(waitingSignIns())) {
        if (signIn->m_customScheme && signIn->m_outcome == Outcome::waiting &&
            !signIn->m_state.isEmpty() && signIn->isTheAnswer(url) &&
            signIn->redirectURI() == bare) {
            signIn->finish(Outcome::redirected, url);
            return true;
        }
    }
    return false;
}

bool BrowserSignIn::listen()
{
    m_customScheme = false;
    return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, 0);
}

QString BrowserSignIn::redirectURI() const
{
    if (m_customScheme)
        return QStringLiteral("tollix:/") + m_callbackPath;
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_server->serverPort()) +
           m_callbackPath;
}

void BrowserSignIn::start(const QUrl &page, const BrowserOpener &opener,
                          std::chrono::milliseconds timeout)
{
    if (m_outcome != Outcome::waiting)
        return;
    m_timer->start(timeout);
    waitingSignIns().append(this);
    if (!opener(page))
        finish(Outcome::browserFailed);
}

void BrowserSignIn::cancel()
{
    QMetaObject::invokeMethod(
        this, [this] { finish(Outcome::cancelled); }, Qt::QueuedConnection);
}

void BrowserSignIn::deliver(const QUrl &callback)
{
    QMetaObject::invokeMethod(
        this, [this, callback] { finish(Outcome::redirected, callback); }, Qt::QueuedConnection);
}

QByteArray BrowserSignIn::answer(const RequestHead &head)
{
    const QUrl callback(QStringLiteral("http://127.0.0.1:") +
                            QString::number(m_server->serverPort()) +
                            QString::fromLatin1(head.target),
                        QUrl::StrictMode);
    if (head.method != "GET" || !callback.isValid() || callback.path() != m_callbackPath ||
        m_outcome != Outcome::waiting)
        return page("404 Not Found", "Nothing here.");
    if (!isTheAnswer(callback))
        return page("400 Bad Request",
                    "This answer doesn't belong to the sign-in Tollix started. Tollix waits for "
                    "the right one.");
    finish(Outcome::redirected, callback);
    return page("200 OK", "Tollix has the answer. You can close this tab.");
}

bool BrowserSignIn::isTheAnswer(const QUrl &callback) const
{
    const QUrlQuery query(callback);
    return query.hasQueryItem(QStringLiteral("state")) &&
           query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) == m_state &&
           (query.hasQueryItem(QStringLiteral("error")) ||
            !query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded).isEmpty());
}

void BrowserSignIn::finish(Outcome outcome, const QUrl &callback)
{
    if (m_outcome != Outcome::waiting)
        return;
    m_outcome = outcome;
    m_callback = callback;
    waitingSignIns().removeAll(this);
    m_timer->stop();
    m_server->close();
    emit finished();
}

} // namespace tollix::platform
