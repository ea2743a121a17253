#pragma once

#include "handoff/MCPTools.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace tollix {

// The answer to one POST body: an HTTP status and a JSON body, or an empty
// body for none.
struct MCPAnswer
{
    int status = 200;
    QByteArray body;

    bool operator==(const MCPAnswer &) const = default;
};

// Reads a POST body as JSON-RPC 2.0 (one message or a batch) and answers it.
// Keeps no state between bodies: no sessions, initialize optional. Every
// method but tools/call is answered from fixed data on the calling thread;
// tools/call goes through the tool caller, which may run the tool elsewhere.
class MCPDispatcher
{
public:
    using ToolCaller = std::function<QCoro::Task<MCPTools::ToolText>(QString, QJsonObject)>;

    // Bounds no real client comes near: a longer body or batch is answered
    // with an Invalid Request error and not worked at all.
    static constexpr qsizetype maximumBodySize = 1024 * 1024;
    static constexpr qsizetype maximumBatchSize = 1000;

    MCPDispatcher(ToolCaller callTool, int port);

    // Runs on a thread with an event loop and serves it meanwhile: a large
    // body is read on the thread pool, and a batch is worked in slices short
    // enough for the thread's other work to go on in between.
    QCoro::Task<MCPAnswer> handleBody(QByteArray body) const;
    // The answer to a body longer than maximumBodySize, which need not be
    // read to be given.
    static MCPAnswer oversizedBodyAnswer();
    // The response as compact JSON; nothing when the message is not
    // answered (notifications).
    QCoro::Task<std::optional<QByteArray>> handleMessage(QJsonObject message) const;

    static QJsonObject resultResponse(const QJsonValue &id, const QJsonObject &result);
    static QJsonObject errorResponse(const QJsonValue &id, int code, const QString &message);
    static bool isValidRequestID(const QJsonValue &id);
    // A tools/call response written straight around the tool's text, which
    // can be large: one escaping pass, no JSON objects in between.
    static QByteArray toolCallResponse(const QJsonValue &id, const MCPTools::ToolText &result);
    // The same up to the id, which follows it.
    static QByteArray toolCallResponseHead(const MCPTools::ToolText &result);

    static const QStringList &supportedProtocolVersions();

private:
    std::optional<QJsonObject> answerFixed(const QString &method, const QJsonValue &id,
                                           const QJsonObject &params) const;

    ToolCaller m_callTool;
    int m_port;
};

} // namespace tollix
