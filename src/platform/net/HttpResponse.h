#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

namespace tollix {

// The head of an HTTP answer.
struct HttpResponse
{
    int statusCode = 0;
    // The address that answered, after any redirects.
    QUrl url;
    // Names and values as received, in order.
    QList<std::pair<QByteArray, QByteArray>> headers;

    bool operator==(const HttpResponse &) const = default;

    bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }
    // The first value of the header, whatever the case of its name; null
    // when the answer has none.
    QByteArray header(QByteArrayView name) const;
};

} // namespace tollix
