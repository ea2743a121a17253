#include "trackers/model/TrackerHTTP.h"
#include "model/TextCut.h"

#include "platform/net/HttpTransfer.h"
#include "platform/net/NetworkError.h"
#include "trackers/model/TrackerError.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace tollix {

namespace {

QCoro::Task<TrackerHTTP::Result> answered(QCoro::Task<HttpTransfer::Result> transfer)
{
    HttpTransfer::Result result;
    try {
        result = co_await std::move(transfer);
    } catch (const NetworkError &error) {
        // The tracker was reached; what it said is what is wrong.
        if (error.isAnswerTooLarge())
            throw TrackerError::invalidResponse(error.description());
        throw TrackerError::transport(error);
    }
    if (!result.response)
        throw TrackerError::invalidResponse(QStringLiteral("not an HTTP response"));
    co_return TrackerHTTP::Result{result.body, *result.response};
}

std::optional<double> decimalSeconds(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double seconds = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(seconds))
        return std::nullopt;
    return std::max(seconds, 0.0);
}

std::optional<double> secondsUntilDate(const QString &text, const QDateTime &now)
{
    static const QRegularExpression httpDate(QStringLiteral(R"(^(.+) (GMT|UTC)$)"));
    const QRegularExpressionMatch match = httpDate.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QDateTime date =
        QLocale::c().toDateTime(match.captured(1), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
    if (!date.isValid())
        return std::nullopt;
    date.setTimeZone(QTimeZone::utc());
    return std::max(now.msecsTo(date) / 1000.0, 0.0);
}

} // namespace

TrackerHTTP::TrackerHTTP(QNetworkAccessManager *session, CancellationToken cancellation)
    : m_session(session ? session : HttpTransfer::sharedSession()),
      m_cancellation(std::move(cancellation))
{}

QCoro::Task<TrackerHTTP::Result> TrackerHTTP::send(HttpRequest request) const
{
    request.answerLimit = answerLimit;
    return answered(HttpTransfer::send(m_session, std::move(request), m_cancellation));
}

QCoro::Task<TrackerHTTP::Result> TrackerHTTP::upload(HttpRequest request, QUrl fileURL) const
{
    request.answerLimit = uploadAnswerLimit;
    return answered(
        HttpTransfer::upload(m_session, std::move(request), fileURL.toLocalFile(), m_cancellation));
}

std::optional<double> TrackerHTTP::retryAfter(const HttpResponse &response, const QDateTime &now)
{
    const QByteArray header = response.header("Retry-After");
    if (header.isNull())
        return std::nullopt;
    const QString value = trimmedOfBlanksAndTabs(QString::fromUtf8(header));
    if (value.isEmpty())
        return std::nullopt;
    if (const std::optional<double> seconds = decimalSeconds(value))
        return seconds;
    return secondsUntilDate(value, now);
}

void TrackerHTTP::throwForStatus(const HttpResponse &response, const QStringList &messages,
                                 const QString &bodyText,
                                 const std::optional<QString> &attachmentName,
                                 std::optional<qint64> limit)
{
    const int status = response.statusCode;
    const std::optional<QString> joined =
        messages.isEmpty() ? std::nullopt
                           : std::optional<QString>(messages.join(QStringLiteral("; ")));
    switch (status) {
    case 400:
    case 409:
    case 422:
        if (messages.isEmpty())
            throw TrackerError::unexpected(status, bodyText);
        throw TrackerError::validation(messages);
    case 401:
        throw TrackerError::unauthorized();
    case 403:
        throw TrackerError::forbidden(joined);
    case 404:
        throw TrackerError::notFound(joined);
    case 413:
        throw TrackerError::attachmentTooLarge(
            attachmentName.value_or(QStringLiteral("The attachment")), limit);
    case 429:
        throw TrackerError::rateLimited(retryAfter(response));
    default:
        throw TrackerError::unexpected(status, joined.value_or(bodyText));
    }
}

} // namespace tollix
