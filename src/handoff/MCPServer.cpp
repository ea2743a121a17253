#include "handoff/MCPServer.h"

#include "handoff/MCPListener.h"
#include "handoff/ToolCallHop.h"
#include "model/AppLog.h"

#include <QHostAddress>
#include <QThread>

namespace tollix {

namespace {

QCoro::Task<MCPTools::ToolText> hopToCaptures(ToolCallHop *hop, QString name, QJsonObject arguments)
{
    ToolCallHop::Call call(*hop, std::move(name), std::move(arguments));
    co_return co_await call;
}

} // namespace

MCPServer::MCPServer(HandoffCaptures &captures) : MCPServer(captures, Options{}) {}

MCPServer::MCPServer(HandoffCaptures &captures, Options options)
    : m_captures(captures), m_options(options)
{}

MCPServer::~MCPServer()
{
    stop();
}

void MCPServer::setOnStateChange(StateCallback callback)
{
    std::lock_guard lock(m_callbackMutex);
    m_onStateChange = callback ? std::make_shared<StateCallback>(std::move(callback)) : nullptr;
}

void MCPServer::report(const State &state)
{
    std::shared_ptr<StateCallback> callback;
    {
        std::lock_guard lock(m_callbackMutex);
        callback = m_onStateChange;
    }
    if (callback)
        (*callback)(state);
}

void MCPServer::start(int port)
{
    if (port < 0 || port > 65535)
        throw ServerError(QStringLiteral("invalid port ") + QString::number(port));
    closeListener();
    m_port = port == 0 ? defaultPort : port;

    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("com.tollix.mcp"));
    m_threadContext = std::make_unique<QObject>();
    m_threadContext->moveToThread(m_thread.get());
    m_hop = std::make_unique<ToolCallHop>(m_captures, m_threadContext.get());
    ToolCallHop *hop = m_hop.get();
    auto callTool = [hop](QString name, QJsonObject arguments) {
        return hopToCaptures(hop, std::move(name), std::move(arguments));
    };
    m_listener = new MCPListener(callTool, m_port, m_options.connectionLifetime);
    m_listener->moveToThread(m_thread.get());
    m_thread->start();

    State outcome;
    const int chosenPort = m_port;
    MCPListener *listener = m_listener;
    QMetaObject::invokeMethod(
        listener,
        [listener, chosenPort, &outcome] {
            if (listener->listen(QHostAddress::LocalHost, static_cast<quint16>(chosenPort)))
                outcome = State::ready();
            else
                outcome = State::failed(QStringLiteral("Couldn't listen on 127.0.0.1:") +
                                        QString::number(chosenPort) + QStringLiteral(": ") +
                                        listener->errorString());
        },
        Qt::BlockingQueuedConnection);
    if (outcome.kind == State::Kind::ready)
        AppLog::integrations().info(QStringLiteral("MCP listener ready"));
    else
        AppLog::integrations().error(QStringLiteral("MCP listener failed: %1"),
                                     logPublic(outcome.message));
    report(outcome);
}

void MCPServer::stop()
{
    setOnStateChange(nullptr);
    closeListener();
}

void MCPServer::closeListener()
{
    if (!m_thread)
        return;
    // Deleted on its own thread, with the connections it still has.
    MCPListener *listener = std::exchange(m_listener, nullptr);
    QMetaObject::invokeMethod(
        m_threadContext.get(), [listener] { delete listener; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    m_threadContext.reset();
    m_thread.reset();
    // Calls still waiting for it are dropped with their connections.
    m_hop.reset();
}

} // namespace tollix
