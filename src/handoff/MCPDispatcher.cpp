#include "handoff/MCPDispatcher.h"

#include "handoff/MCPPrompts.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>

#include <array>
#include <chrono>
#include <string>

namespace tollix {

namespace {

constexpr int parseError = -32700;
constexpr int invalidRequest = -32600;
constexpr int methodNotFound = -32601;
constexpr int invalidParams = -32602;

const QString preferredVersion = QStringLiteral("2025-06-18");

// Bodies up to this size are read where they arrive: it takes less time
// than handing them to the pool.
constexpr qsizetype readInPlaceSize = 64 * 1024;
// The longest a batch keeps its thread before the thread's other work gets
// a turn.
constexpr qint64 sliceNanoseconds = 1'000'000;

// A body read as JSON: an object or an array, or unreadable.
struct ReadBody
{
    QJsonDocument document;
    bool readable = false;
};

ReadBody readBody(const QByteArray &body)
{
    QJsonParseError error;
    ReadBody read{QJsonDocument::fromJson(body, &error), false};
    read.readable = !body.isEmpty() && error.error == QJsonParseError::NoError &&
                    (read.document.isObject() || read.document.isArray());
    return read;
}

QByteArray compact(const QJsonDocument &document)
{
    QByteArray bytes = document.toJson(QJsonDocument::Compact);
    return bytes.isEmpty() ? QByteArray("{}") : bytes;
}

QByteArray compact(const QJsonObject &object)
{
    return compact(QJsonDocument(object));
}

// A JSON value on its own, as compact JSON: the id, kept in its exact form.
QByteArray compactValue(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// The escaped form of a byte below 0x20, a quote or a backslash; nothing
// for a byte that stands for itself.
constexpr std::array<const char *, 128> escapeTable()
{
    std::array<const char *, 128> table{};
    constexpr const char *controls[32] = {
        "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
        "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
        "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
        "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f"};
    for (int byte = 0; byte < 32; ++byte)
        table[byte] = controls[byte];
    table['"'] = "\\\"";
    table['\\'] = "\\\\";
    return table;
}

constexpr auto escapes = escapeTable();

const char *escapeFor(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    return value < escapes.size() ? escapes[value] : nullptr;
}

// Appends text (UTF-8) as the inside of a JSON string: the size is counted
// first, so the text is written in one go into its place.
void appendEscaped(QByteArray &out, const QByteArray &text)
{
    qsizetype needed = 0;
    for (const char byte : text) {
        const char *escaped = escapeFor(byte);
        needed += escaped ? qsizetype(std::char_traits<char>::length(escaped)) : 1;
    }
    const qsizetype start = out.size();
    out.resize(start + needed);
    char *at = out.data() + start;
    for (const char byte : text) {
        if (const char *escaped = escapeFor(byte)) {
            while (*escaped)
                *at++ = *escaped++;
        } else {
            *at++ = byte;
        }
    }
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

// Room for the id and the closing brace after a tools/call head.
constexpr qsizetype roomForID = 32;

// A response up to its id, which follows it.
QByteArray resultResponseHead(const QJsonObject &result)
{
    return R"({"jsonrpc":"2.0","result":)" + compact(result) + R"(,"id":)";
}

QByteArray withID(const QByteArray &head, const QJsonValue &id)
{
    QByteArray out;
    out.reserve(head.size() + roomForID);
    out.append(head);
    out.append(compactValue(id));
    out.append('}');
    return out;
}

// The tool and prompt lists never change: they are written as JSON once,
// not on every request.
std::optional<QByteArray> listResponse(QStringView method, const QJsonValue &id)
{
    if (method == u"tools/list") {
        static const QByteArray head =
            resultResponseHead(QJsonObject{{"tools", MCPTools::definitions()}});
        return withID(head, id);
    }
    if (method == u"prompts/list") {
        static const QByteArray head =
            resultResponseHead(QJsonObject{{"prompts", MCPPrompts::definitions()}});
        return withID(head, id);
    }
    return std::nullopt;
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

MCPAnswer MCPDispatcher::oversizedBodyAnswer()
{
    return MCPAnswer{400, compact(QJsonDocument(errorResponse(
                              QJsonValue(), invalidRequest,
                              QStringLiteral("Invalid Request: a body may hold at most %1 bytes")
                                  .arg(maximumBodySize))))};
}

QCoro::Task<MCPAnswer> MCPDispatcher::handleBody(QByteArray body) const
{
    if (body.size() > maximumBodySize)
        co_return oversizedBodyAnswer();
    ReadBody read;
    if (body.size() <= readInPlaceSize)
        read = readBody(body);
    else
        read = co_await QtConcurrent::run(readBody, body);
    const QJsonDocument &document = read.document;
    if (!read.readable)
        co_return MCPAnswer{
            400, compact(QJsonDocument(errorResponse(QJsonValue(), parseError, "Parse error")))};

    if (document.isObject()) {
        auto response = co_await handleMessage(document.object());
        if (!response)
            co_return MCPAnswer{202, {}};
        co_return MCPAnswer{200, std::move(*response)};
    }

    const QJsonArray batch = document.array();
    if (batch.isEmpty())
        co_return MCPAnswer{400,
                            compact(QJsonDocument(errorResponse(QJsonValue(), invalidRequest,
                                                                "Invalid Request: empty batch")))};
    if (batch.size() > maximumBatchSize)
        co_return MCPAnswer{
            400, compact(QJsonDocument(errorResponse(
                     QJsonValue(), invalidRequest,
                     QStringLiteral("Invalid Request: a batch may hold at most %1 messages")
                         .arg(maximumBatchSize))))};
    QByteArray responses;
    QElapsedTimer slice;
    slice.start();
    // One after another, so a batch that claims and then reads a bug sees
    // its own claim.
    for (const QJsonValue &element : batch) {
        if (slice.nsecsElapsed() > sliceNanoseconds) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            slice.restart();
        }
        std::optional<QByteArray> response;
        if (element.isObject())
            response = co_await handleMessage(element.toObject());
        else
            response = compact(errorResponse(QJsonValue(), invalidRequest, "Invalid Request"));
        if (!response)
            continue;
        responses.append(responses.isEmpty() ? '[' : ',');
        responses.append(*response);
    }
    if (responses.isEmpty())
        co_return MCPAnswer{202, {}};
    responses.append(']');
    co_return MCPAnswer{200, responses};
}

QByteArray MCPDispatcher::toolCallResponseHead(const MCPTools::ToolText &result)
{
    QByteArray out;
    out.reserve(result.utf8.size() + result.utf8.size() / 8 + 96 + roomForID);
    out.append(R"({"jsonrpc":"2.0","result":{"content":[{"type":"text","text":")");
    appendEscaped(out, result.utf8);
    out.append(result.isError ? R"("}],"isError":true},"id":)" : R"("}],"isError":false},"id":)");
    return out;
}

QByteArray MCPDispatcher::toolCallResponse(const QJsonValue &id, const MCPTools::ToolText &result)
{
    if (result.responseHead.isEmpty()) {
        QByteArray out = toolCallResponseHead(result);
        out.append(compactValue(id));
        out.append('}');
        return out;
    }
    return withID(result.responseHead, id);
}

QCoro::Task<std::optional<QByteArray>> MCPDispatcher::handleMessage(QJsonObject message) const
{
    const QJsonValue id = message.value("id");
    const bool isNotification = id.isUndefined();
    if (!isValidRequestID(id))
        co_return compact(errorResponse(QJsonValue(), invalidRequest,
                                        "Invalid Request: id must be a string, number or null"));
    const QJsonValue version = message.value("jsonrpc");
    if (!version.isString() || version.toString() != u"2.0") {
        if (isNotification)
            co_return std::nullopt;
        co_return compact(
            errorResponse(id, invalidRequest, "Invalid Request: jsonrpc must be \"2.0\""));
    }
    const QJsonValue methodValue = message.value("method");
    if (!methodValue.isString()) {
        if (isNotification)
            co_return std::nullopt;
        co_return compact(
            errorResponse(id, invalidRequest, "Invalid Request: method must be a string"));
    }
    const QJsonValue paramsValue = message.value("params");
    if (!paramsValue.isUndefined() && !paramsValue.isNull() && !paramsValue.isObject()) {
        if (isNotification)
            co_return std::nullopt;
        co_return compact(errorResponse(id, invalidParams, "Invalid params: expected an object"));
    }
    const QJsonObject params = paramsValue.toObject();
    const QString method = methodValue.toString();
    if (isNotification && !method.startsWith(u"notifications/"))
        co_return std::nullopt;

    if (method != u"tools/call") {
        if (!isNotification)
            if (auto list = listResponse(method, id))
                co_return list;
        const auto answer = answerFixed(method, id, params);
        co_return answer ? std::optional(compact(*answer)) : std::nullopt;
    }
    if (isNotification)
        co_return std::nullopt;
    const QJsonValue name = params.value("name");
    if (!name.isString() || name.toString().isEmpty())
        co_return compact(
            errorResponse(id, invalidParams, "Invalid params: tools/call requires a tool name"));
    const MCPTools::ToolText result =
        co_await m_callTool(name.toString(), params.value("arguments").toObject());
    co_return toolCallResponse(id, result);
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
