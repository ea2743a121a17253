#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <chrono>
#include <optional>
#include <utility>

namespace tollix {

// One HTTP request as a client builds it: everything that goes out, plus how
// long the transfer may stall and how long it may take in all.
struct HttpRequest
{
    QUrl url;
    QByteArray method = "GET";
    // Names and values in the order they are sent.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The longest the transfer may go without any progress before it fails.
    std::chrono::milliseconds idleTimeout{60'000};
    // The longest the whole transfer may take, body included; none: no limit
    // but the idle one.
    std::optional<std::chrono::milliseconds> totalTimeout;
    // The most bytes of answer body a transfer keeps: a longer answer fails
    // as it arrives. A stream's reader bounds what it keeps itself.
    qint64 answerLimit = defaultAnswerLimit;

    static constexpr qint64 defaultAnswerLimit = 4 * 1024 * 1024;

    bool operator==(const HttpRequest &) const = default;

    // Replaces every header of that name, whatever its letter case.
    void setHeader(const QByteArray &name, const QByteArray &value);
    // The first value of the header, whatever the case of its name; null
    // when the request has none.
    QByteArray header(QByteArrayView name) const;
};

} // namespace tollix
