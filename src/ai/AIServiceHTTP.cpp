#include "ai/AIServiceHTTP.h"

#include "ai/AIProviderError.h"
#include "model/JsonCoding.h"
#include "model/TextCut.h"
#include "platform/json/JsonText.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QStringDecoder>

#include <cmath>

namespace tollix {

HttpRequest AIServiceHTTP::request(const QUrl &url, const QByteArray &method, ServiceLimits limits)
{
    HttpRequest request;
    request.url = url;
    request.method = method;
    request.idleTimeout = limits.idle;
    request.totalTimeout = limits.total;
    request.answerLimit = answerLimit;
    return request;
}

QCoro::Task<HttpTransfer::Result> AIServiceHTTP::send(HttpRequest request,
                                                      CancellationToken cancellation)
{
    QNetworkAccessManager *session = HttpTransfer::sharedSession();
    HttpTransfer::Result result = co_await HttpTransfer::send(session, request, cancellation);
    co_return result;
}

QByteArray AIServiceHTTP::compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonDocument AIServiceHTTP::parse(const QByteArray &body)
{
    QJsonParseError error;
    QJsonDocument document = platform::parseJsonText(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw json::DecodeError(QStringLiteral("The data couldn’t be read because it isn’t valid "
                                               "JSON (%1 at offset %2).")
                                    .arg(error.errorString())
                                    .arg(error.offset));
    return document;
}

std::optional<qint64> AIServiceHTTP::count(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || std::abs(number) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(number);
}

void AIServiceHTTP::checkResponse(const HttpTransfer::Result &result,
                                  std::optional<qsizetype> detailLimit)
{
    if (!result.response)
        throw AIProviderError::invalidResponse(QStringLiteral("no HTTP response"));
    if (result.response->isSuccess())
        return;
    QString detail = errorDetail(result.body);
    if (detailLimit)
        detail = leadingCharacters(detail, *detailLimit);
    throw AIProviderError::http(result.response->statusCode, detail);
}

QString AIServiceHTTP::errorDetail(const QByteArray &body)
{
    QString detail;
    const QJsonValue message = QJsonDocument::fromJson(body).object().value(
        QLatin1String("error"))[QLatin1String("message")];
    if (message.isString()) {
        detail = message.toString();
    } else {
        auto decoder = QStringDecoder(QStringDecoder::Utf8);
        detail = decoder.decode(body);
        if (decoder.hasError())
            detail.clear();
    }
    return detail.isEmpty() ? QStringLiteral("request failed") : detail;
}

QString AIServiceHTTP::connectedStatus(const QStringList &models, const QString &model)
{
    const QString status = QStringLiteral("Connected – %1 models available").arg(models.size());
    if (models.contains(model))
        return status + QStringLiteral(", “%1” found.").arg(model);
    return status + QStringLiteral(". Note: “%1” is not in the model list.").arg(model);
}

bool AIServiceHTTP::mayCarryCredential(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace tollix
