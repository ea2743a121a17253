#pragma once

#include "support/FakeResponse.h"
#include "support/RecordedRequest.h"
#include "support/WaitFor.h"

#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <mutex>

namespace tollix::test {

// A fake HTTP/1.1 service on 127.0.0.1 and a free port, for clients that take
// a base URL. It answers from scripted routes (404 when none matches) and
// records every request.
//
//     FakeHttpServer server;
//     server.route("POST", "/v1/messages", FakeResponse::json(200, R"({"id":"m1"})"));
//     Client client(server.baseUrl());
//     ... drive the client, awaiting it with waitFor() ...
//     EXPECT_EQ(server.requests().at(0).header("authorization"), "Bearer key");
//
// Its sockets work on the thread that created it, so that thread must run
// its event loop while the client talks (waitFor() does). For a client that
// blocks its thread, run the server on one of its own (FakeHttpServerThread).
// Routes, requests(), requestCount(), waitForRequests() and baseUrl() may be
// used from any thread; responders run on the server's thread.
class FakeHttpServer : public QObject
{
    Q_OBJECT

public:
    using Responder = std::function<FakeResponse(const RecordedRequest &)>;
    using RequestMatcher = std::function<bool(const RecordedRequest &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    // "http://127.0.0.1:<port>", without a trailing slash.
    QUrl baseUrl() const;

    // Routes are tried newest first, so a test can override one that its
    // fixture added. A method matches exactly; an empty one matches any. Paths
    // are compared without the query, percent-encoded as sent.
    void route(const QByteArray &method, const QString &path, const FakeResponse &response);
    void route(const QByteArray &method, const QString &path, Responder responder);
    void routePrefix(const QByteArray &method, const QString &pathPrefix,
                     const FakeResponse &response);
    void route(RequestMatcher matches, Responder responder);

    // Every request received so far, in order of arrival.
    QList<RecordedRequest> requests() const;
    qsizetype requestCount() const;
    // Runs the calling thread's event loop until count requests have arrived.
    bool waitForRequests(qsizetype count, std::chrono::milliseconds limit = defaultWaitLimit) const;

private:
    struct Route
    {
        RequestMatcher matches;
        Responder respond;
    };

    void acceptConnections();
    FakeResponse answer(const RecordedRequest &request);

    QTcpServer *m_listener;
    int m_connectionCount = 0;
    mutable std::mutex m_mutex;
    QList<Route> m_routes;
    QList<RecordedRequest> m_requests;
};

} // namespace tollix::test
