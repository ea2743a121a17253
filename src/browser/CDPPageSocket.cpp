#include "browser/CDPPageSocket.h"

#include <QNetworkProxy>
#include <QTimer>

namespace tollix {

namespace {

constexpr int closingLimitMs = 2000;
// The largest message taken from the browser: a page's largest console
// line, with room to spare. A larger one ends the socket.
constexpr quint64 messageLimit = 64 << 20;

} // namespace

CDPPageSocket::CDPPageSocket(QObject *parent) : QObject(parent)
{
    // The browser is on this machine; a proxy from the environment must not
    // carry its traffic.
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_socket.setMaxAllowedIncomingMessageSize(messageLimit);
    connect(&m_socket, &QWebSocket::connected, this, &CDPPageSocket::flush);
    connect(&m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        if (!m_ended && onFrame)
            onFrame(text.toUtf8());
    });
    connect(&m_socket, &QWebSocket::disconnected, this, &CDPPageSocket::end);
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &CDPPageSocket::end);
}

void CDPPageSocket::open(const QUrl &url)
{
    m_socket.open(url);
}

void CDPPageSocket::send(const QByteArray &frame)
{
    if (m_ended)
        return;
    if (m_socket.state() == QAbstractSocket::ConnectedState && m_waiting.isEmpty())
        m_socket.sendTextMessage(QString::fromUtf8(frame));
    else
        m_waiting.append(frame);
}

void CDPPageSocket::flush()
{
    for (const QByteArray &frame : std::exchange(m_waiting, {}))
        m_socket.sendTextMessage(QString::fromUtf8(frame));
}

void CDPPageSocket::closeGoingAway()
{
    m_ended = true;
    m_waiting.clear();
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        m_socket.abort();
        deleteLater();
        return;
    }
    // Kept until the browser has the closing handshake, or a moment at most.
    connect(&m_socket, &QWebSocket::disconnected, this, &QObject::deleteLater);
    QTimer::singleShot(closingLimitMs, this, &QObject::deleteLater);
    m_socket.close(QWebSocketProtocol::CloseCodeGoingAway);
}

void CDPPageSocket::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_waiting.clear();
    if (onEnded)
        onEnded();
}

} // namespace tollix
