#include "browser/FakeDevToolsEndpoint.h"

#include <QJsonDocument>
#include <QTcpSocket>
#include <QWebSocket>

namespace tollix::test {

FakeDevToolsEndpoint::FakeDevToolsEndpoint()
    : m_pageServer(QStringLiteral("fake devtools"), QWebSocketServer::NonSecureMode)
{
    m_listener.setParent(this);
    m_pageServer.setParent(this);
    connect(&m_listener, &QTcpServer::newConnection, this, &FakeDevToolsEndpoint::accept);
    connect(&m_pageServer, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket *socket = m_pageServer.nextPendingConnection())
            adoptPage(socket);
    });
    m_listener.listen(QHostAddress::LocalHost);
}

FakeDevToolsEndpoint::~FakeDevToolsEndpoint()
{
    // Connections still open close as their sockets go; nothing may reach
    // this half-destroyed endpoint then.
    for (QObject *child : findChildren<QObject *>())
        child->blockSignals(true);
}

QJsonObject FakeDevToolsEndpoint::page(const QString &id, const QString &title,
                                       const QString &url) const
{
    return {{"type", "page"},
            {"id", id},
            {"title", title},
            {"url", url},
            {"webSocketDebuggerUrl",
             QStringLiteral("ws://127.0.0.1:%1/devtools/page/%2").arg(port()).arg(id)}};
}

void FakeDevToolsEndpoint::setListing(const QJsonArray &pages)
{
    m_listing = QJsonDocument(pages).toJson();
}

void FakeDevToolsEndpoint::accept()
{
    while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Wait for the whole head, then tell an upgrade from a plain request.
        auto *readHead = new QMetaObject::Connection;
        *readHead = connect(socket, &QTcpSocket::readyRead, this, [this, socket, readHead] {
            const QByteArray seen = socket->peek(64 * 1024);
            const qsizetype end = seen.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            disconnect(*readHead);
            delete readHead;
            const QByteArray head = seen.left(end);
            if (head.toLower().contains("upgrade: websocket")) {
                disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                m_pageServer.handleConnection(socket);
            } else {
                socket->read(end + 4);
                answerHttp(socket, head);
            }
        });
    }
}

void FakeDevToolsEndpoint::answerHttp(QTcpSocket *socket, const QByteArray &head)
{
    const QByteArray target = head.split(' ').value(1);
    QByteArray body;
    int status = 200;
    if (target == "/json/list") {
        ++m_listingRequests;
        body = m_listing;
    } else if (target == "/json/version") {
        ++m_versionRequests;
        body = m_version;
    } else {
        status = 404;
    }
    socket->write("HTTP/1.1 " + QByteArray::number(status) +
                  " X\r\nContent-Type: application/json\r\nConnection: close\r\n"
                  "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}

void FakeDevToolsEndpoint::adoptPage(QWebSocket *socket)
{
    const QString id = socket->requestUrl().path().section(u'/', -1);
    m_pages.insert(id, socket);
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, id, socket](const QString &text) {
                const QJsonObject command = QJsonDocument::fromJson(text.toUtf8()).object();
                m_commands[id].append(command);
                if (command.value(QLatin1StringView("method")).toString().endsWith(u".enable")) {
                    socket->sendTextMessage(QString::fromUtf8(
                        QJsonDocument(QJsonObject{{"id", command.value(QLatin1StringView("id"))},
                                                  {"result", QJsonObject{}}})
                            .toJson()));
                }
            });
    connect(socket, &QWebSocket::disconnected, this, [this, id, socket] {
        m_closeCodes.append(socket->closeCode());
        if (m_pages.value(id) == socket)
            m_pages.remove(id);
        socket->deleteLater();
    });
}

void FakeDevToolsEndpoint::sendToPage(const QString &pageId, const QJsonObject &message)
{
    if (QWebSocket *socket = m_pages.value(pageId))
        socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson()));
}

void FakeDevToolsEndpoint::dropPage(const QString &pageId)
{
    if (QWebSocket *socket = m_pages.take(pageId)) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

} // namespace tollix::test
