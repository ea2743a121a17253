#include "handoff/MCPDispatcher.h"

#include "handoff/MCPPrompts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tollix {

namespace {

constexpr int parseError = -32700;
constexpr int invalidRequest = -32600;
constexpr int methodNotFound = -32601;
constexpr int invalidParams = -32602;

const QString preferredVersion = QStringLiteral("2025-06-18");

QByteArray compact(const QJsonDocument &document)
{
    QByteArray bytes = document.toJson(QJsonDocument::Compact);
    return bytes.isEmpty() ? QByteArray("{}") : bytes;
}

QJsonObject initializeResult(const QJsonObject &params)
{
    const QJsonValue asked = params.value("protocolVersion");
    const QString version =
        asked.isString() && MCPDispatcher::supportedProtocolVersions().contains(asked.toString())
            ? asked.toString()
            : preferredVersion;
    return QJsonObject{
        {"protocolVersion", version},
        {"capabilities",
         QJsonObject{{"tools", QJsonObject{}}, {"prompts", QJsonObject{{"listChanged", false}}}}},
        {"serverInfo", QJsonObject{{"name", "tollix"}, {"version", "1.1.0"}}},
        {"instructions",
         "Tollix captures bug reports with video evidence. Use list_pending_handoffs to find "
         "analyzed bugs ready to fix, get_report for full reproduction context and evidence file "
         "paths, claim_task before you start, and post_result when you're done. The prompt "
         "work_bugs carries the full playbook (claim, read evidence, fix, report back); "
         "watch_bugs turns this session into a worker that polls the queue."},
    };
}

// The prompt arguments as texts: strings as they are, numbers in decimal,
// Booleans as 1 or 0; anything else is dropped.
QMap<QString, QString> promptArguments(const QJsonValue &value)
{
    QMap<QString, QString> arguments;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue member = it.value();
        if (member.isString())
            arguments.insert(it.key(), member.toString());
        else if (member.isBool())
            arguments.insert(it.key(), member.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (member.isDouble()) {
            const QVariant number = member.toVariant();
            arguments.insert(it.key(), number.typeId() == QMetaType::LongLong
                                           ? QString::number(number.toLongLong())
                                           : QString::number(member.toDouble(), 'g', 17));
        }
    }
    return arguments;
}

} // namespace

MCPDispatcher::MCPDispatcher(ToolCaller callTool, int port)
    : m_callTool(std::move(callTool)), m_port(port)
{}

const QStringList &MCPDispatcher::supportedProtocolVersions()
{
    static const QStringList versions{preferredVersion, QStringLiteral("2025-03-26"),
                                      QStringLiteral("2024-11-05")};
    return versions;
}

QJsonObject MCPDispatcher::resultResponse(const QJsonValue &id, const QJsonObject &result)
{
    return QJsonObject{
        {"jsonrpc", "2.0"}, {"result", result}, {"id", id.isUndefined() ? QJsonValue() : id}};
}

QJsonObject MCPDispatcher::errorResponse(const QJsonValue &id, int code, const QString &message)
{
    return QJsonObject{{"jsonrpc", "2.0"},
                       {"error", QJsonObject{{"code", code}, {"message", message}}},
                       {"id", id.isUndefined() ? QJsonValue() : id}};
}

bool MCPDispatcher::isValidRequestID(const QJsonValue &id)
{
    return id.isUndefined() || id.isNull() || id.isString() || id.isDouble();
}

QCoro::Task<MCPAnswer> MCPDispatcher::handleBody(QByteArray body) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (body.isEmpty() || error.error != QJsonParseError::NoError ||
        !(document.isObject() || document.isArray()))
        co_return MCPAnswer{
            400, compact(QJsonDocument(errorResponse(QJsonValue(), parseError, "Parse error")))};

    if (document.isObject()) {
        const auto response = co_await handleMessage(document.object());
        if (!response)
            co_return MCPAnswer{202, {}};
        co_return MCPAnswer{200, compact(QJsonDocument(*response))};
    }

    const QJsonArray batch = document.array();
    if (batch.isEmpty())
        co_return MCPAnswer{400,
                            compact(QJsonDocument(errorResponse(QJsonValue(), invalidRequest,
                                                                "Invalid Request: empty batch")))};
    QJsonArray responses;
    // One after another, so a batch that claims and then reads a bug sees
    // its own claim.
    for (const QJsonValue &element : batch) {
        if (!element.isObject()) {
            responses.append(errorResponse(QJsonValue(), invalidRequest, "Invalid Request"));
            continue;
        }
        if (const auto response = co_await handleMessage(element.toObject()))
            responses.append(*response);
    }
    if (responses.isEmpty())
        co_return MCPAnswer{202, {}};
    co_return MCPAnswer{200, compact(QJsonDocument(responses))};
}

QCoro::Task<std::optional<QJsonObject>> MCPDispatcher::handleMessage(QJsonObject message) const
{
    const QJsonValue id = message.value("id");
    const bool isNotification = id.isUndefined();
    if (!isValidRequestID(id))
        co_return errorResponse(QJsonValue(), invalidRequest,
                                "Invalid Request: id must be a string, number or null");
    const QJsonValue version = message.value("jsonrpc");
    if (!version.isString() || version.toString() != u"2.0") {
        if (isNotification)
            co_return std::nullopt;
        co_return errorResponse(id, invalidRequest, "Invalid Request: jsonrpc must be \"2.0\"");
    }
    const QJsonValue methodValue = message.value("method");
    if (!methodValue.isString()) {
        if (isNotification)
            co_return std::nullopt;
        co_return errorResponse(id, invalidRequest, "Invalid Request: method must be a string");
    }
    const QJsonValue paramsValue = message.value("params");
    if (!paramsValue.isUndefined() && !paramsValue.isNull() && !paramsValue.isObject()) {
        if (isNotification)
            co_return std::nullopt;
        co_return errorResponse(id, invalidParams, "Invalid params: expected an object");
    }
    const QJsonObject params = paramsValue.toObject();
    const QString method = methodValue.toString();
    if (isNotification && !method.startsWith(u"notifications/"))
        co_return std::nullopt;

    if (method != u"tools/call")
        co_return answerFixed(method, id, params);
    if (isNotification)
        co_return std::nullopt;
    const QJsonValue name = params.value("name");
    if (!name.isString() || name.toString().isEmpty())
        co_return errorResponse(id, invalidParams,
                                "Invalid params: tools/call requires a tool name");
    const MCPTools::ToolResult result =
        co_await m_callTool(name.toString(), params.value("arguments").toObject());
    co_return resultResponse(
        id,
        QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", result.text}}}},
                    {"isError", result.isError}});
}

std::optional<QJsonObject> MCPDispatcher::answerFixed(const QString &method, const QJsonValue &id,
                                                      const QJsonObject &params) const
{
    const bool isNotification = id.isUndefined();
    if (method == u"notifications/initialized" || method == u"notifications/cancelled")
        return std::nullopt;
    if (method == u"initialize")
        return resultResponse(id, initializeResult(params));
    if (method == u"ping")
        return resultResponse(id, QJsonObject{});
    if (method == u"tools/list")
        return resultResponse(id, QJsonObject{{"tools", MCPTools::definitions()}});
    if (method == u"prompts/list")
        return resultResponse(id, QJsonObject{{"prompts", MCPPrompts::definitions()}});
    if (method == u"prompts/get") {
        const QJsonValue name = params.value("name");
        if (!name.isString() || name.toString().isEmpty())
            return errorResponse(id, invalidParams,
                                 "Invalid params: prompts/get requires a prompt name");
        const auto prompt =
            MCPPrompts::prompt(name.toString(), promptArguments(params.value("arguments")), m_port);
        if (!prompt)
            return errorResponse(id, invalidParams, "Unknown prompt: " + name.toString());
        return resultResponse(
            id, QJsonObject{
                    {"description", prompt->description},
                    {"messages",
                     QJsonArray{QJsonObject{
                         {"role", "user"},
                         {"content", QJsonObject{{"type", "text"}, {"text", prompt->text}}}}}},
                });
    }
    if (isNotification)
        return std::nullopt;
    return errorResponse(id, methodNotFound, "Method not found: " + method);
}

} // namespace tollix
