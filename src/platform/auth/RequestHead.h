#pragma once

#include <QByteArray>

#include <optional>

class QTcpSocket;

namespace tollix::platform {

// The request line of a browser's request to a loopback listener, once its
// head has arrived whole: a browser may send the head in several pieces.
// Nothing while it is incomplete; a head too long to be a browser's aborts
// the connection.
struct RequestHead
{
    QByteArray method;
    QByteArray target;

    static std::optional<RequestHead> take(QTcpSocket *socket);
};

} // namespace tollix::platform
