#include "support/FakeHttpServer.h"

#include "support/FakeHttpConnection.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

namespace tollix::test {

namespace {

FakeHttpServer::RequestMatcher matching(const QByteArray &method,
                                        std::function<bool(const QString &)> pathMatches)
{
    return [method, pathMatches = std::move(pathMatches)](const RecordedRequest &request) {
        return (method.isEmpty() || request.method == method) && pathMatches(request.path());
    };
}

FakeHttpServer::Responder always(const FakeResponse &response)
{
    return [response](const RecordedRequest &) { return response; };
}

FakeResponse noRoute(const RecordedRequest &request)
{
    return FakeResponse::text(404, "No route for " + request.method + ' ' + request.target);
}

} // namespace

FakeHttpServer::FakeHttpServer(QObject *parent) : QObject(parent), m_listener(new QTcpServer(this))
{
    connect(m_listener, &QTcpServer::newConnection, this, &FakeHttpServer::acceptConnections);
    if (!m_listener->listen(QHostAddress::LocalHost))
        ADD_FAILURE() << "The fake HTTP server cannot listen: "
                      << m_listener->errorString().toStdString();
}

FakeHttpServer::~FakeHttpServer() = default;

QUrl FakeHttpServer::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_listener->serverPort());
    return url;
}

void FakeHttpServer::route(const QByteArray &method, const QString &path,
                           const FakeResponse &response)
{
    route(method, path, always(response));
}

void FakeHttpServer::route(const QByteArray &method, const QString &path, Responder responder)
{
    route(matching(method, [path](const QString &requested) { return requested == path; }),
          std::move(responder));
}

void FakeHttpServer::routePrefix(const QByteArray &method, const QString &pathPrefix,
                                 const FakeResponse &response)
{
    route(matching(
              method,
              [pathPrefix](const QString &requested) { return requested.startsWith(pathPrefix); }),
          always(response));
}

void FakeHttpServer::route(RequestMatcher matches, Responder responder)
{
    std::lock_guard lock(m_mutex);
    m_routes.append({std::move(matches), std::move(responder)});
}

QList<RecordedRequest> FakeHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

qsizetype FakeHttpServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

bool FakeHttpServer::waitForRequests(qsizetype count, std::chrono::milliseconds limit) const
{
    return waitFor([&] { return requestCount() >= count; }, limit);
}

void FakeHttpServer::acceptConnections()
{
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
        new FakeHttpConnection(
            socket, ++m_connectionCount,
            [this](const RecordedRequest &request) { return answer(request); }, this);
    }
}

FakeResponse FakeHttpServer::answer(const RecordedRequest &request)
{
    QList<Route> routes;
    {
        std::lock_guard lock(m_mutex);
        m_requests.append(request);
        routes = m_routes;
    }
    // Outside the lock: a responder may look at requests() or add routes.
    for (auto route = routes.crbegin(); route != routes.crend(); ++route) {
        if (route->matches(request))
            return route->respond(request);
    }
    return noRoute(request);
}

} // namespace tollix::test
