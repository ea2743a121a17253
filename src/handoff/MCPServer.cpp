#include "handoff/MCPServer.h"

#include "handoff/MCPListener.h"
#include "handoff/MCPLoad.h"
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

struct MCPServer::ServingThread
{
    std::unique_ptr<QThread> thread;
    // Lives on the thread for as long as it runs.
    std::unique_ptr<QObject> context;
    // Tool calls to the captures' thread; outlives the thread it serves.
    std::unique_ptr<ToolCallHop> hop;
    // Lives on the thread, and is deleted there.
    MCPListener *listener = nullptr;
};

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

std::unique_ptr<MCPServer::ServingThread> MCPServer::makeServingThread()
{
    auto serving = std::make_unique<ServingThread>();
    serving->thread = std::make_unique<QThread>();
    serving->thread->setObjectName(QStringLiteral("com.tollix.mcp"));
    serving->context = std::make_unique<QObject>();
    serving->context->moveToThread(serving->thread.get());
    serving->hop = std::make_unique<ToolCallHop>(m_captures, serving->context.get());
    ToolCallHop *hop = serving->hop.get();
    ToolAnswerCache *answers = m_answers.get();
    auto callTool = [hop, answers](QString name, QJsonObject arguments) {
        return answerTool(hop, answers, std::move(name), std::move(arguments));
    };
    serving->listener = new MCPListener(callTool, m_port, m_options.connectionLifetime, m_load);
    serving->listener->moveToThread(serving->thread.get());
    serving->thread->start();
    return serving;
}

void MCPServer::start(int port)
{
    if (port < 0 || port > 65535)
        throw ServerError(QStringLiteral("invalid port ") + QString::number(port));
    closeListener();
    m_port = port == 0 ? defaultPort : port;

    if (const HandoffRevision *revision = m_captures.revision())
        m_answers = std::make_unique<ToolAnswerCache>(*revision);
    m_load = std::make_shared<MCPLoad>(m_options.heldAnswerLimit, m_options.refusalSummaryInterval);
    m_serving.push_back(makeServingThread());

    State outcome;
    const int chosenPort = m_port;
    MCPListener *listener = m_serving.front()->listener;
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
    // The other threads serve the same socket; one that cannot is left out.
    const int listening = listener->listeningDescriptor();
    for (int i = 1; outcome.kind == State::Kind::ready && i < m_options.servingThreads; ++i) {
        m_serving.push_back(makeServingThread());
        MCPListener *alongside = m_serving.back()->listener;
        bool serving = false;
        QMetaObject::invokeMethod(
            alongside,
            [alongside, listening, &serving] { serving = alongside->serveAlongside(listening); },
            Qt::BlockingQueuedConnection);
        if (!serving)
            break;
    }
    if (outcome.kind == State::Kind::ready)
        AppLog::integrations().info(QStringLiteral("MCP listener ready"));
    else
        AppLog::integrations().error(QStringLiteral("MCP listener failed: %1"),
                                     logPublic(outcome.message));
    report(outcome);
}

qint64 MCPServer::heldAnswerBytes() const
{
    return m_load ? m_load->held() : 0;
}

qint64 MCPServer::mostHeldAnswerBytes() const
{
    return m_load ? m_load->mostHeld() : 0;
}

int MCPServer::openConnections() const
{
    return m_load ? m_load->openConnections() : 0;
}

int MCPServer::waitingRequests() const
{
    return m_load ? m_load->waitingRequests() : 0;
}

int MCPServer::requestsInWork() const
{
    return m_load ? m_load->requestsInWork() : 0;
}

qint64 MCPServer::refusedConnections() const
{
    return m_load ? m_load->refusedConnections() : 0;
}

void MCPServer::stop()
{
    setOnStateChange(nullptr);
    closeListener();
}

void MCPServer::closeListener()
{
    // The first listener owns the socket the others watch: it goes last.
    while (!m_serving.empty()) {
        ServingThread &serving = *m_serving.back();
        // Deleted on its own thread, with the connections it still has.
        MCPListener *listener = std::exchange(serving.listener, nullptr);
        QMetaObject::invokeMethod(
            serving.context.get(), [listener] { delete listener; }, Qt::BlockingQueuedConnection);
        serving.thread->quit();
        serving.thread->wait();
        serving.context.reset();
        serving.thread.reset();
        // Calls still waiting for it are dropped with their connections.
        serving.hop.reset();
        m_serving.pop_back();
    }
    m_answers.reset();
    m_load.reset();
}

} // namespace tollix
