#include "platform/auth/RequestHead.h"

#include <QTcpSocket>

namespace tollix::platform {

namespace {

// Longer request heads are not a browser coming back from a sign-in.
constexpr qsizetype largestRequestHead = 16 * 1024;

} // namespace

std::optional<RequestHead> RequestHead::take(QTcpSocket *socket)
{
    const QByteArray head = socket->peek(largestRequestHead + 4);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > largestRequestHead)
            socket->abort();
        return std::nullopt;
    }
    socket->read(end + 4);
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    return RequestHead{requestLine.value(0), requestLine.value(1)};
}

} // namespace tollix::platform
