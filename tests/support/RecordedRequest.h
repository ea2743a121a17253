#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <utility>

namespace tollix::test {

// One request as a FakeHttpServer received it.
struct RecordedRequest
{
    QByteArray method;
    // The path with its query, exactly as sent.
    QByteArray target;
    // Names and values as sent, in order.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // The body's bytes; a chunked body arrives here joined, without framing.
    QByteArray body;
    // Which connection brought it: connections are numbered from 1 in the
    // order the server accepted them.
    int connection = 0;

    // The target without its query, still percent-encoded.
    QString path() const;
    QUrlQuery query() const;

    // The first value of the header, whatever the case of its name; null if
    // the request has no such header.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
};

} // namespace tollix::test
