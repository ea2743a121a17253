#include "platform/auth/BrowserSignIn.h"

#include "platform/auth/RequestHead.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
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
      m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { finish(Outcome::timedOut); });
    connect(m_server, &QTcpServer::newConnection, this, &BrowserSignIn::acceptConnections);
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
    const QString state =
        QUrlQuery(url).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    for (BrowserSignIn *signIn : QList<BrowserSignIn *>(waitingSignIns())) {
        if (signIn->m_customScheme && signIn->m_outcome == Outcome::waiting &&
            !signIn->m_state.isEmpty() && signIn->m_state == state &&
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

void BrowserSignIn::acceptConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void BrowserSignIn::readRequest(QTcpSocket *socket)
{
    const std::optional<RequestHead> head = RequestHead::take(socket);
    if (!head)
        return;
    const QByteArray target = head->target;
    const QUrl callback(QStringLiteral("http://127.0.0.1:") +
                            QString::number(m_server->serverPort()) + QString::fromLatin1(target),
                        QUrl::StrictMode);
    const bool ours = head->method == "GET" && callback.isValid() &&
                      callback.path() == m_callbackPath && m_outcome == Outcome::waiting;
    socket->write(ours ? page("200 OK", "Tollix has the answer. You can close this tab.")
                       : page("404 Not Found", "Nothing here."));
    socket->disconnectFromHost();
    if (ours)
        finish(Outcome::redirected, callback);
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
