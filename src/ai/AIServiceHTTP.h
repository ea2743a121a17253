#pragma once

#include "platform/cancel/CancellationToken.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpTransfer.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace tollix {

// How long one request of a cloud provider may take: the longest stall
// between two pieces of the transfer, and the whole transfer. A reasoning
// model may think for minutes before its first byte, so the limits are the
// provider's own, not the network layer's usual minute.
struct ServiceLimits
{
    std::chrono::seconds idle{600};
    std::chrono::seconds total{900};

    bool operator==(const ServiceLimits &) const = default;
};

// What the cloud providers share when they talk HTTP to their services.
class AIServiceHTTP
{
public:
    // The most of an answer that is kept: a model's report wrapped in the
    // service's JSON, with room for a report near the streamed text's limit.
    static constexpr qint64 answerLimit = 8 * 1024 * 1024;

    // A request to url with the limits applied, its answer kept up to
    // answerLimit.
    static HttpRequest request(const QUrl &url, const QByteArray &method, ServiceLimits limits);
    // Sends it through the calling thread's session.
    static QCoro::Task<HttpTransfer::Result> send(HttpRequest request,
                                                  CancellationToken cancellation = {});

    // JSON as sent: compact, in Qt's key order.
    static QByteArray compact(const QJsonObject &object);
    // An answer's JSON; throws json::DecodeError when the body is not JSON.
    static QJsonDocument parse(const QByteArray &body);
    // A token count: the value when it is a whole number, else nothing.
    static std::optional<qint64> count(const QJsonValue &value);

    // Throws AIProviderError unless the answer is HTTP with a success status:
    // invalidResponse "no HTTP response", or http with the status and the
    // detail of errorDetail, cut to detailLimit characters when one is given.
    static void checkResponse(const HttpTransfer::Result &result,
                              std::optional<qsizetype> detailLimit = std::nullopt);
    // The message of the body's {"error": {"message": ...}}, else the body
    // as text (empty when it is not UTF-8); "request failed" when that is
    // empty.
    static QString errorDetail(const QByteArray &body);

    // "Connected – <n> models available", then whether model is among them.
    static QString connectedStatus(const QStringList &models, const QString &model);

    // Whether a credential may go to url: only over https, or to a loopback
    // address where nothing leaves this computer.
    static bool mayCarryCredential(const QUrl &url);

    AIServiceHTTP() = delete;
};

} // namespace tollix
