#include "handoff/MCPHttpRequest.h"

#include <QStringDecoder>

namespace tollix {

namespace {

QString trimmedSpacesAndTabs(QStringView text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(start, end - start).toString();
}

// A decimal with an optional sign; anything else and negative values are 0.
qint64 contentLength(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok && value > 0 ? value : 0;
}

bool isPort(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool isLocalHost(const QString &value)
{
    const QString host = value.toLower();
    QStringView name = host;
    QStringView port;
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        if (close < 0)
            return false;
        name = QStringView(host).first(close + 1);
        port = QStringView(host).sliced(close + 1);
    } else if (const qsizetype colon = host.indexOf(u':'); colon >= 0) {
        name = QStringView(host).first(colon);
        port = QStringView(host).sliced(colon);
    }
    if (!port.isEmpty() && !(port.startsWith(u':') && isPort(port.sliced(1))))
        return false;
    return name == u"127.0.0.1" || name == u"localhost" || name == u"[::1]";
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 202:
        return "Accepted";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 405:
        return "Method Not Allowed";
    }
    return "Error";
}

} // namespace

MCPHttpRequest::Parse MCPHttpRequest::parse(const QByteArray &received, MCPHttpRequest &request,
                                            qint64 keptBodySize)
{
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return received.size() > maximumHeadSize ? Parse::refused : Parse::incomplete;

    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString head = decoder.decode(QByteArrayView(received).first(headEnd));
    // A head that is not UTF-8 never completes; the connection's deadline
    // ends it.
    if (decoder.hasError())
        return Parse::incomplete;

    const QStringList lines = head.split(QStringLiteral("\r\n"));
    const QStringList requestLine = lines.value(0).split(u' ');
    request.method = requestLine.size() > 0 ? requestLine[0] : QStringLiteral("GET");
    request.path = requestLine.size() > 1 ? requestLine[1] : QStringLiteral("/");
    request.headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringView line = lines[i];
        while (line.startsWith(u':'))
            line = line.sliced(1);
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0 || colon + 1 == line.size())
            continue;
        request.headers.insert(trimmedSpacesAndTabs(line.first(colon)).toLower(),
                               trimmedSpacesAndTabs(line.sliced(colon + 1)));
    }

    const qint64 length = contentLength(request.headers.value(QStringLiteral("content-length")));
    if (length > maximumBodySize)
        return Parse::refused;
    request.bodyDropped = length > keptBodySize;
    if (request.bodyDropped) {
        request.body.clear();
        return Parse::complete;
    }
    const qsizetype bodyStart = headEnd + 4;
    if (received.size() - bodyStart < length)
        return Parse::incomplete;
    request.body = received.sliced(bodyStart, length);
    return Parse::complete;
}

bool MCPHttpRequest::isLocal() const
{
    if (!headers.value(QStringLiteral("origin")).isEmpty())
        return false;
    const QString host = headers.value(QStringLiteral("host"));
    return host.isEmpty() || isLocalHost(host);
}

QByteArray MCPHttpRequest::response(int status, const QByteArray &body)
{
    QByteArray bytes;
    bytes.reserve(body.size() + 128);
    bytes += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!body.isEmpty())
        bytes +=
            "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\n";
    else
        bytes += "Content-Length: 0\r\n";
    bytes += "Connection: close\r\n\r\n";
    bytes += body;
    return bytes;
}

} // namespace tollix
