#include "handoff/MCPServer.h"

#include "handoff/MCPListener.h"
#include "handoff/ToolAnswerCache.h"
#include "handoff/ToolCallHop.h"
#include "model/AppLog.h"

#include <QHostAddress>
#include <QThread>

namespace tollix {

namespace {

// A read-only call is answered here when its answer is kept and still
// current; every other call runs on the captures' thread, and what a
// read-only one answers there is kept for the calls after it.
QCoro::Task<MCPTools::ToolText> answerTool(ToolCallHop *hop, ToolAnswerCache *answers, QString name,
                                           QJsonObject arguments)
{
    const std::optional<QString> key =
        answers ? MCPTools::readOnlyKey(name, arguments) : std::nullopt;
    if (key) {
        if (auto kept = answers->find(*key))
            co_return std::move(*kept);
    }
    ToolCallHop::Call call(*hop, std::move(name), std::move(arguments));
    ToolCallHop::Call::Result result = co_await call;
    if (key && result.revision) {
        result.text.responseHead = MCPDispatcher::toolCallResponseHead(result.text);
        answers->keep(*key, result.text, *result.revision);
    }
    co_return std::move(result.text);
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
    if (const HandoffRevision *revision = m_captures.revision())
        m_answers = std::make_unique<ToolAnswerCache>(*revision);
    ToolCallHop *hop = m_hop.get();
    ToolAnswerCache *answers = m_answers.get();
    auto callTool = [hop, answers](QString name, QJsonObject arguments) {
        return answerTool(hop, answers, std::move(name), std::move(arguments));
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
            if (listener->open(static_cast<quint16>(chosenPort)))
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
    m_answers.reset();
}

} // namespace tollix
