#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QWebSocketServer>

namespace tollix::test {

// A browser's debugging endpoint on 127.0.0.1 and a free port, for what a
// real browser cannot be made to do: listings and versions as scripted, page
// sockets whose commands are kept and that a test answers, drops or fills
// with notifications. Each domain's enable command is answered at once, as
// a browser does once it has replayed what the page had before. It works on the thread that made it, so that thread
// runs its event loop while the bridge talks (waitFor() does).
class FakeDevToolsEndpoint : public QObject
{
public:
    FakeDevToolsEndpoint();
    ~FakeDevToolsEndpoint() override;

    quint16 port() const { return m_listener.serverPort(); }

    // A page entry whose debugger URL is this endpoint.
    QJsonObject page(const QString &id, const QString &title, const QString &url) const;
    // The body of /json/list and of /json/version.
    void setListing(const QByteArray &body) { m_listing = body; }
    void setListing(const QJsonArray &pages);
    void setVersion(const QByteArray &body) { m_version = body; }

    int listingRequests() const { return m_listingRequests; }
    int versionRequests() const { return m_versionRequests; }

    // Page ids with an open socket, and the commands each socket received.
    QStringList connectedPages() const { return m_pages.keys(); }
    QList<QJsonObject> commands(const QString &pageId) const { return m_commands.value(pageId); }
    // Close codes of the sockets the bridge closed.
    QList<int> closeCodes() const { return m_closeCodes; }

    void sendToPage(const QString &pageId, const QJsonObject &message);
    // Drops the page's connection without a closing handshake.
    void dropPage(const QString &pageId);

private:
    void accept();
    void answerHttp(QTcpSocket *socket, const QByteArray &head);
    void adoptPage(QWebSocket *socket);

    QTcpServer m_listener;
    QWebSocketServer m_pageServer;
    QByteArray m_listing = "[]";
    QByteArray m_version = "{}";
    int m_listingRequests = 0;
    int m_versionRequests = 0;
    QHash<QString, QWebSocket *> m_pages;
    QHash<QString, QList<QJsonObject>> m_commands;
    QList<int> m_closeCodes;
};

} // namespace tollix::test
