#include "handoff/MCPServer.h"

#include "handoff/MCPListener.h"
#include "model/AppLog.h"

#include <QFuture>
#include <QHostAddress>
#include <QPointer>
#include <QPromise>
#include <QThread>

#include <QCoro/QCoroFuture>

namespace tollix {

namespace {

// A tool call handed to the captures' thread and its answer.
struct ToolCall
{
    QPromise<void> done;
    std::optional<MCPTools::ToolResult> result;
};

QCoro::Task<MCPTools::ToolResult> callOnCapturesThread(QPointer<QObject> context,
                                                       HandoffCaptures *captures, QString name,
                                                       QJsonObject arguments)
{
    auto call = std::make_shared<ToolCall>();
    call->done.start();
    QFuture<void> done = call->done.future();
    if (!context)
        co_return MCPTools::ToolResult{QStringLiteral("Tollix is shutting down."), true};
    QMetaObject::invokeMethod(
        context.data(),
        [call, captures, name, arguments] {
            try {
                call->result = MCPTools::call(name, arguments, *captures);
            } catch (const std::exception &error) {
                call->result = MCPTools::ToolResult{QString::fromUtf8(error.what()), true};
            }
            call->done.finish();
        },
        Qt::QueuedConnection);
    co_await done;
    if (!call->result)
        co_return MCPTools::ToolResult{QStringLiteral("Tollix is shutting down."), true};
    co_return *call->result;
}

} // namespace

MCPServer::MCPServer(HandoffCaptures &captures) : MCPServer(captures, Options{}) {}

MCPServer::MCPServer(HandoffCaptures &captures, Options options)
    : m_captures(captures), m_options(options), m_toolContext(std::make_unique<QObject>())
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
    QPointer<QObject> context(m_toolContext.get());
    HandoffCaptures *captures = &m_captures;
    auto callTool = [context, captures](QString name, QJsonObject arguments) {
        return callOnCapturesThread(context, captures, std::move(name), std::move(arguments));
    };
    m_listener = new MCPListener(callTool, m_port, m_options.connectionLifetime);
    m_listener->moveToThread(m_thread.get());
    m_threadContext = std::make_unique<QObject>();
    m_threadContext->moveToThread(m_thread.get());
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
}

} // namespace tollix
