#pragma once

#include "model/CancellationToken.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

class QNetworkAccessManager;

namespace tollix {

// The HTTP layer of the GitLab, Jira and Linear clients. It hands every
// answer back whatever its status; failures to get an answer become
// TrackerError, and cancellation stays CancellationError.
class TrackerHTTP
{
public:
    struct Result
    {
        QByteArray body;
        HttpResponse response;
    };

    // session: the application's shared one unless a caller has its own.
    // Cancelling cancellation ends every request sent through this layer.
    explicit TrackerHTTP(QNetworkAccessManager *session = nullptr,
                         CancellationToken cancellation = {});

    QNetworkAccessManager *session() const { return m_session; }
    const CancellationToken &cancellation() const { return m_cancellation; }

    // Searches and project lists run long; an upload is answered with a
    // short description of what was stored.
    static constexpr qint64 answerLimit = 8 * 1024 * 1024;
    static constexpr qint64 uploadAnswerLimit = 1024 * 1024;

    // Sends the request as built, its answer kept up to answerLimit; adds no
    // header. Throws TrackerError (transport, or invalidResponse for an
    // answer that is not HTTP or is longer) and CancellationError.
    QCoro::Task<Result> send(HttpRequest request) const;
    // The same with the body streamed from the file at fileURL, its answer
    // kept up to uploadAnswerLimit.
    QCoro::Task<Result> upload(HttpRequest request, QUrl fileURL) const;

    // Seconds to wait from the answer's Retry-After header, given as seconds
    // or as an HTTP date; never negative. Nothing when the header is missing
    // or unreadable.
    static std::optional<double> retryAfter(const HttpResponse &response,
                                            const QDateTime &now = QDateTime::currentDateTimeUtc());

    // Throws the TrackerError a failed answer stands for, from its status and
    // the messages the tracker's error body held (bodyText stands in where
    // there are none). attachmentName names the file an upload sent.
    [[noreturn]] static void throwForStatus(const HttpResponse &response,
                                            const QStringList &messages, const QString &bodyText,
                                            const std::optional<QString> &attachmentName,
                                            std::optional<qint64> limit);

private:
    QNetworkAccessManager *m_session;
    CancellationToken m_cancellation;
};

} // namespace tollix
