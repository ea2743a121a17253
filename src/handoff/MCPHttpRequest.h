#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace tollix {

// One request of the MCP server's small HTTP subset: one request per
// connection, no chunked bodies, the path never consulted.
struct MCPHttpRequest
{
    QString method;
    QString path;
    // Names lower-cased; a later line with the same name wins.
    QHash<QString, QString> headers;
    QByteArray body;
    // The announced body was longer than the reader keeps: body is empty,
    // and the request is complete without waiting for the body.
    bool bodyDropped = false;

    static constexpr qsizetype maximumHeadSize = 1024 * 1024;
    static constexpr qint64 maximumBodySize = 16 * 1024 * 1024;

    enum class Parse { incomplete, complete, refused };

    // Reads a request from what a connection has received so far. incomplete:
    // wait for more bytes; refused: the head or the announced body is too
    // large and the connection is to be closed unanswered. A body announced
    // longer than keptBodySize (but not refused) is dropped.
    static Parse parse(const QByteArray &received, MCPHttpRequest &request,
                       qint64 keptBodySize = maximumBodySize);

    // Comes from this machine's own pages or tools: no Origin header with a
    // value, and a Host header, when there is one, that names the loopback
    // address or localhost exactly (any port).
    bool isLocal() const;

    // The whole response: status line, length, "Connection: close", body.
    static QByteArray response(int status, const QByteArray &body);
};

} // namespace tollix
