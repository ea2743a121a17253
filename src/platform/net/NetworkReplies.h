#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <QObject>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace tollix::net {

// What the transfers of this layer share: how a request is started and how a
// reply's state is read back.

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

using ReplyHandle = std::unique_ptr<QNetworkReply, DeleteLater>;

// Starts the request with its body in memory; a request with a total time-out
// is aborted once that has passed.
ReplyHandle startRequest(QNetworkAccessManager *session, const HttpRequest &request);
// The same with the body read from device as it is sent; the reply takes the
// device over.
ReplyHandle startUpload(QNetworkAccessManager *session, const HttpRequest &request,
                        std::unique_ptr<QIODevice> device);

// Throws NetworkError when the reply ended without an answer (an error
// status is an answer).
void throwIfFailed(QNetworkReply *reply);
// The head of the answer once its status has arrived; nothing for an answer
// that is not HTTP or has not come yet.
std::optional<HttpResponse> answerHead(QNetworkReply *reply);

} // namespace tollix::net
