#pragma once

#include "platform/cancel/CancellationToken.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class QNetworkAccessManager;

namespace tollix {

// Sends requests through a network access manager and reports what came
// back, whatever the status. The clients' own layers decide what an answer
// means; this one only separates answers from failures to get one.
class HttpTransfer
{
public:
    struct Result
    {
        QByteArray body;
        // Absent when the answer was not an HTTP response.
        std::optional<HttpResponse> response;
    };

    // The calling thread's process-wide manager, made on first use. Managers
    // belong to a thread, so each thread that asks gets its own.
    static QNetworkAccessManager *sharedSession();

    // Follows redirects only within the request's origin (scheme, host and
    // port). Throws NetworkError when no answer arrived (a transfer that
    // stalls for the request's idle time-out counts as one, and so does a
    // redirect to another origin, which is never followed, and an answer
    // longer than the request's answer limit), and CancellationError once
    // cancellation is cancelled.
    static QCoro::Task<Result> send(QNetworkAccessManager *session, HttpRequest request,
                                    CancellationToken cancellation);
    // The same, with the request body streamed from the file at filePath
    // instead of request.body.
    static QCoro::Task<Result> upload(QNetworkAccessManager *session, HttpRequest request,
                                      QString filePath, CancellationToken cancellation);

    HttpTransfer() = delete;
};

} // namespace tollix
